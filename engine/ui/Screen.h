#pragma once

namespace engine {

// The size of the drawing surface in pixels, for runs that have no renderer (tests, tools) or
// that want to lay the UI out for another size than the window's. The app registers one as an
// engine service; canvases read it when no Renderer service exists.
class Screen {
public:
    Screen(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Non-positive sizes are logged and ignored; the previous size stays.
    void SetSize(int width, int height);

private:
    int width_;
    int height_;
};

}  // namespace engine
