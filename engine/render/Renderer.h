#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/Color.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextStyle.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class DataFolder;
class TileLayer;
class TextLayout;

// Draws into an SDL renderer: a window's, or a software renderer on an offscreen surface for
// headless runs. All coordinates given to the Draw calls are SCREEN PIXELS with y growing UP from
// the bottom-left corner (the game's screen convention); the renderer flips to SDL's y-down.
// Frames: BeginFrame, passes draw in registration order (the world pass, then the UI overlay),
// EndFrame presents. Screenshot reads back the last drawn frame.
class Renderer {
public:
    // Which renderer draws a window. Auto takes the accelerated one unless it turns out to be a
    // CPU rasteriser behind OpenGL (Mesa's llvmpipe, softpipe, swrast), which costs several
    // times SDL's own software renderer for the same frame; then it draws in software.
    enum class Choice { Auto, Gpu, Software };

    struct Options {
        bool headless = false;
        Choice choice = Choice::Auto;          // real window only
        int width = 1318;
        int height = 540;
        std::string title = "Driving School";
        bool resizable = true;
        bool vsync = true;                     // real window only
        std::string deviceFolder = "/dev";     // where graphics devices are looked for (HasGpuDevice)
        // Rasterised sprites and rendered texts kept for reuse; 0 sizes them to the drawing
        // surface (kSpriteCacheScreens and kTextCacheScreens of it), so that a long session's
        // screens, subtitles and window sizes do not pile up.
        size_t spriteCacheBytes = 0;
        size_t textCacheBytes = 0;
        // Where rasterised sprites are kept between runs (SpriteDiskCache); empty keeps none.
        std::string spriteDiskCacheDir;
    };

    // The caches sized to the surface, in whole surfaces of pixels: one screen's sprites are at
    // most about two surfaces (a menu's backdrop and panels), its texts well under one. A frame
    // that needs more keeps what it draws (the caches never evict the current frame's textures).
    static constexpr double kSpriteCacheScreens = 3;
    static constexpr double kTextCacheScreens = 1.5;
    // The least either cache gets, for small windows.
    static constexpr size_t kMinCacheBytes = 8u << 20;

    // What the last frame drew and what the caches hold, for tests and benchmarks.
    struct Stats {
        int drawn = 0;   // primitives drawn in the last frame
        int culled = 0;  // primitives skipped because they lay wholly off screen
        uint64_t framesSkipped = 0;  // frames not drawn because nothing had changed
        size_t spriteTextures = 0;
        size_t spriteTextureBytes = 0;
        uint64_t spriteRasterisations = 0;
        uint64_t spriteDiskLoads = 0;  // of those, read back from the disk cache
        // Sprites stretched once to the size they are drawn at, kept for the frames after.
        size_t stretchedCopyBytes = 0;
        // Sprites drawn turned the same way frame after frame, turned once and kept.
        size_t turnedCopyBytes = 0;
        size_t turnedCopies = 0;
        size_t textTextures = 0;
        size_t textTextureBytes = 0;
        uint64_t textRenders = 0;
        // Font files (path and face) opened so far; fonts open only when a text needs them.
        size_t fontFilesOpened = 0;
    };

    Renderer(const Options& options, const DataFolder* data);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer the running engine has as its service, or null (no engine, or nothing renders).
    static Renderer* Current();

    bool ok() const;  // false when the window/renderer could not be made (logged)
    int width() const;
    int height() const;
    // Window resized by the user (real window only): updates width()/height().
    void OnResize(int width, int height);
    SDL_Window* window() const;
    // The SDL renderer drawing the window ("opengl", "software", ...; "offscreen" headless).
    std::string backendName() const;
    // Whether a GL renderer string names a rasteriser that runs on the CPU.
    static bool IsCpuRasteriser(const std::string& glRenderer);
    // Whether the device folder (/dev) holds a graphics device a GPU driver could draw with
    // (a DRM node, an NVIDIA or a WSL one). Always true where that cannot be told this way.
    static bool HasGpuDevice(const std::string& devFolder);

    // A pass is called once per rendered frame, in the order added. The id removes it.
    int AddPass(int order, std::function<void(Renderer&)> pass);
    void RemovePass(int id);

    // Renders one frame: clear with the clear colour, run the passes, present.
    void RenderFrame();
    // The same, unless the passes would draw exactly what the last frame drew (the same calls
    // with the same arguments, the same pictures): then nothing is drawn or presented, and the
    // screen keeps its picture. True when a frame was drawn.
    bool RenderFrameIfChanged();
    // Off when a pass fills the whole frame itself (a camera's background).
    void SetClearEachFrame(bool clear);
    // Off draws turned sprites through the triangle code every frame, as a GPU does (for
    // comparisons); on by default, where the frame is drawn in software.
    void SetTurnedCopies(bool keep);
    // Shows the last rendered frame again without drawing it (a window that lost its picture).
    void Repaint();
    void SetClearColor(Color c);
    Color clearColor() const;
    // Fills the whole frame, as a camera's background does; for passes.
    void Clear(Color c);

    // Drawing primitives for passes. `corners` are BL, TL, TR, BR in screen pixels.
    void DrawQuad(const std::array<Vec2, 4>& corners, Color color);
    void DrawSprite(const Sprite& sprite, const std::array<Vec2, 4>& corners, Color tint = {});
    // Part of the sprite: uvMin..uvMax in 0..1 of the image, y up (0 is its bottom edge), mapped
    // onto the corners; for filled bars and partly shown images.
    void DrawSpriteRegion(const Sprite& sprite, const std::array<Vec2, 4>& corners, Vec2 uvMin, Vec2 uvMax,
                          Color tint = {});
    // The tiles of a layer seen through `toScreen` (world to screen pixels, y up), composited
    // over what is drawn so far.
    void DrawTileLayer(TileLayer& layer, const std::function<Vec2(Vec2)>& toScreen);
    // A polyline of constant width (pixels), joined segments.
    void DrawPolyline(const std::vector<Vec2>& points, float widthPx, Color color);
    // Shaped text (HarfBuzz via SDL2_ttf) laid out in the box; lines split on '\n'; wraps at the
    // box width when wrap is true. rtl draws right-to-left text (already in logical order).
    void DrawText(const std::string& utf8, const FontSpec& font, Color color, const std::array<Vec2, 4>& box,
                  TextAlign align, bool wrap, bool rtl = false);
    // The same with a vertical placement; the call above centres the text block vertically.
    void DrawText(const std::string& utf8, const FontSpec& font, Color color, const std::array<Vec2, 4>& box,
                  TextAlign align, TextVAlign valign, bool wrap, bool rtl = false);
    // The same laid out by a style: wrapped, shrunk to fit and cut at the box's edges.
    void DrawText(const std::string& utf8, const FontSpec& font, Color color, const std::array<Vec2, 4>& box,
                  const TextStyle& style);
    // Size in pixels of the text block DrawText would draw; wrapWidthPx <= 0 splits on '\n' only.
    Vec2 MeasureText(const std::string& utf8, const FontSpec& font, float wrapWidthPx = 0, bool rtl = false);
    // Where DrawText with this style puts the text's letters on the screen: the box around their
    // ink, cut at the box's edges as the drawing is; empty when nothing is drawn.
    struct ScreenBox {
        Vec2 min;
        Vec2 max;
        bool empty() const { return max.x <= min.x || max.y <= min.y; }
    };
    ScreenBox TextInkRect(const std::string& utf8, const FontSpec& font, const std::array<Vec2, 4>& box,
                          const TextStyle& style);
    // The pixel size DrawText with this style uses in a box of boxW x boxH: font.pixelSize when
    // the text fits, smaller when autoSize had to shrink it.
    int FittedPixelSize(const std::string& utf8, const FontSpec& font, float boxW, float boxH,
                        const TextStyle& style);
    // The lines and runs DrawText lays the text out in (wrapped at wrapWidthPx when style.wrap);
    // include engine/render/TextLayout.h to use it.
    TextLayout LayoutText(const std::string& utf8, const FontSpec& font, const TextStyle& style,
                          float wrapWidthPx = 0);
    // "path#face" of every font file opened so far, in opening order.
    std::vector<std::string> OpenedFontFiles() const;

    // A picture that changes from frame to frame, such as a video: `key` names its texture, which
    // is refilled only when `version` differs from the one last uploaded. Rows of ARGB8888 pixels,
    // the top row first.
    struct PixelImage {
        const void* key = nullptr;
        uint64_t version = 0;
        int width = 0;
        int height = 0;
        int pitch = 0;
        const uint8_t* pixels = nullptr;
    };
    void DrawPixels(const PixelImage& image, const std::array<Vec2, 4>& corners);
    // Frees the texture of a PixelImage key (its owner is going away).
    void ReleasePixels(const void* key);

    // PNG of the last rendered frame. False (logged) on failure.
    bool SaveScreenshot(const std::string& path);
    // The whole last rendered frame as ARGB8888 rows, the top row first (for tools that film it).
    bool ReadFrame(std::vector<uint32_t>& argb);
    // Pixel of the last rendered frame at (x, y) in game screen pixels (y up), for tests.
    Color ReadPixel(int x, int y);

    Stats stats() const;
    // Frames rendered so far.
    uint64_t frameCount() const;
    // A change of screen (a scene load): the sprites and texts of the old screen that the next
    // frame does not draw make room for the new screen's as they come in, instead of the caches
    // holding both screens for that frame.
    void ScreenChanged();
    // Lets go of the sprite and text textures (and stretched copies) the last rendered frame did
    // not draw: after a change of screen, what only the old screen drew would otherwise stay
    // until the caches fill. Nothing happens before the first frame.
    void KeepOnlyLastFrameTextures();

private:
    void RunPasses();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
