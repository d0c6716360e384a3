#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/Color.h"
#include "engine/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class DataFolder;

// Font choice for text drawing: a font file and, for collections (.ttc), the face index.
struct FontSpec {
    std::string path = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
    int faceIndex = 0;
    int pixelSize = 32;
    bool operator==(const FontSpec&) const = default;
};

enum class TextAlign { Left, Center, Right };

// Draws into an SDL renderer: a window's, or a software renderer on an offscreen surface for
// headless runs. All coordinates given to the Draw calls are SCREEN PIXELS with y growing UP from
// the bottom-left corner (the game's screen convention); the renderer flips to SDL's y-down.
// Frames: BeginFrame, passes draw in registration order (the world pass, then the UI overlay),
// EndFrame presents. Screenshot reads back the last drawn frame.
class Renderer {
public:
    struct Options {
        bool headless = false;
        int width = 1318;
        int height = 540;
        std::string title = "Driving School";
        bool resizable = true;
    };

    Renderer(const Options& options, const DataFolder* data);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool ok() const;                 // false when the window/renderer could not be made (logged)
    int width() const;
    int height() const;
    // Window resized by the user (real window only): updates width()/height().
    void OnResize(int width, int height);
    SDL_Window* window() const;

    // A pass is called once per rendered frame, in the order added. The id removes it.
    int AddPass(int order, std::function<void(Renderer&)> pass);
    void RemovePass(int id);

    // Renders one frame: clear with the clear colour, run the passes, present.
    void RenderFrame();
    void SetClearColor(Color c);

    // Drawing primitives for passes. `corners` are BL, TL, TR, BR in screen pixels.
    void DrawQuad(const std::array<Vec2, 4>& corners, Color color);
    void DrawSprite(const Sprite& sprite, const std::array<Vec2, 4>& corners, Color tint = {});
    // A polyline of constant width (pixels), joined segments.
    void DrawPolyline(const std::vector<Vec2>& points, float widthPx, Color color);
    // Shaped text (HarfBuzz via SDL2_ttf) laid out in the box; lines split on '\n'; wraps at the
    // box width when wrap is true. rtl draws right-to-left text (already in logical order).
    void DrawText(const std::string& utf8, const FontSpec& font, Color color,
                  const std::array<Vec2, 4>& box, TextAlign align, bool wrap, bool rtl = false);

    // PNG of the last rendered frame. False (logged) on failure.
    bool SaveScreenshot(const std::string& path);
    // Pixel of the last rendered frame at (x, y) in game screen pixels (y up), for tests.
    Color ReadPixel(int x, int y);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
