#pragma once

#include <functional>
#include <utility>
#include <vector>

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

    // Called after each change of size, with the old size first; the id removes the listener.
    using SizeListener = std::function<void(int oldWidth, int oldHeight, int width, int height)>;
    int AddSizeListener(SizeListener listener);
    void RemoveSizeListener(int id);

private:
    int width_;
    int height_;
    std::vector<std::pair<int, SizeListener>> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace engine
