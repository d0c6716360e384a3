/*
 * Turns draw calls made inside ordered passes into SDL work on one frame, held in a headless
 * surface, a window's own pixels or a target texture. RenderFrameIfChanged first runs the passes
 * with hashOnly set, so that the calls merely feed a hash, and goes on to RenderFrame when it
 * differs from the last drawn frame's; passes can therefore run twice for one frame. Callers give
 * corners as BL, TL, TR, BR with y up, and y is flipped on the way to SDL. Textures belong to the
 * SDL renderer, so the destructor drops them before it.
 */
#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/ConvexFill.h"
#include "engine/render/GeometryClip.h"
#include "engine/render/PolylineMesh.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/SpriteDiskCache.h"
#include "engine/render/TextCache.h"
#include "engine/render/TileCompositor.h"
#include "engine/render/TileLayer.h"

namespace engine {
namespace {

// Fills a sprite's quad when the sprite cache returns no texture for it.
constexpr Color kPlaceholder = Color::RGBA8(255, 0, 255);
// Serves two scales: a distance in pixels between corners in IsUprightRect, and a difference in a
// unit axis component in PlaceText.
constexpr float kAxisEpsilon = 1e-3f;
// Two triangles that share the diagonal from BL to TR: BL, TL, TR and BL, TR, BR. The corner order
// used throughout depends on this.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

SDL_Color ToSdlColor(Color c) {
    return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Each cast keeps the low byte of the shifted value, so 0x80FF0000 gives red 255, green and blue
// 0, alpha 128.
Color FromArgb(Uint32 p) {
    return Color::RGBA8(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                        static_cast<uint8_t>(p >> 24));
}

// An unrotated, unmirrored rectangle: corners BL, TL, TR, BR with BL below TL and left of BR.
bool IsUprightRect(const std::array<Vec2, 4>& c) {
    // The two strict comparisons also turn away a quad of zero width or height, which then takes
    // the path for turned quads.
    return std::abs(c[0].x - c[1].x) < kAxisEpsilon && std::abs(c[2].x - c[3].x) < kAxisEpsilon &&
           std::abs(c[0].y - c[3].y) < kAxisEpsilon && std::abs(c[1].y - c[2].y) < kAxisEpsilon &&
           c[3].x > c[0].x && c[1].y > c[0].y;
}

}  // namespace

// Holds the SDL objects, the caches and the drawing helpers behind the public methods. A null sdl
// marks a renderer that cannot draw; ok() tests just that, and a failed construction also leaves
// the caches null.
struct Renderer::Impl {
    // The list stays sorted by order; id is what AddPass returns and RemovePass looks for.
    struct Pass {
        int id;
        int order;
        std::function<void(Renderer&)> fn;
    };

    Options options;
    const DataFolder* data = nullptr;
    // Set once SDL video was started here, so that the destructor stops it in that case and leaves
    // it alone in a headless run.
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    // A headless renderer keeps this name; CreateWindowed replaces it with the one SDL reports.
    std::string backend = "offscreen";
    SDL_Surface* surface = nullptr;  // headless: the frame itself
    // Allocated here and merely borrowed by the surface, which does not free it: DestroyHeadless
    // has to.
    uint32_t* framePixels = nullptr;  // its pixels
    // Window: the frame is drawn here and copied to the window, so that it can still be read
    // back after it was presented.
    SDL_Texture* frame = nullptr;
    bool direct = false;  // window: drawn straight into the window's surface
    int width = 0;
    int height = 0;
    Color clear{0, 0, 0, 1};
    std::vector<Pass> passes;
    // Counts up and does not go back, so the id of a removed pass does not come to mean a later
    // one, and 0 can stand for no pass.
    int nextPassId = 1;
    std::unique_ptr<SpriteDiskCache> diskCache;
    // Given a raw pointer to diskCache when that is enabled; the destructor resets this one while
    // the disk cache still lives.
    std::unique_ptr<SpriteCache> sprites;
    std::unique_ptr<TextCache> texts;
    // Scratch space, like the vertices below: DrawPolyline refills both on every call and they
    // keep their capacity from line to line.
    PolylineMesh mesh;
    std::vector<SDL_Vertex> vertices;
    bool inFrame = false;
    // Goes up once a frame is finished. While a frame is being drawn it holds the number of frames
    // before it, and that is the stamp under which stretched and turned copies are asked for.
    uint64_t frames = 0;
    int drawn = 0;
    int culled = 0;
    // Reading outside the frame, or a failed readback, is logged once per renderer, so a loop over
    // many pixels does not flood the log.
    bool warnedPixel = false;
    bool warnedReadback = false;
    // The uploaded copy of a caller's image; version is that of the pixels last uploaded.
    struct PixelTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t version = 0;
    };
    // Found by PixelImage::key, so an image that comes back under the same key in another size
    // replaces its texture instead of adding one.
    std::unordered_map<const void*, PixelTexture> pixelTextures;

    // A frame is first walked without drawing, to see whether it would draw what the last one
    // drew: the draw calls' arguments go into a hash instead of the frame.
    bool hashOnly = false;
    uint64_t hash = 0;
    // Belongs to the last frame really drawn, not to the last look; a skipped frame leaves it as
    // it is.
    uint64_t lastHash = 0;
    // False until the first RenderFrame, so the first look cannot find an equal hash and skip.
    bool haveLastHash = false;
    uint64_t skipped = 0;
    bool clearEachFrame = true;
    bool turnedCopies = true;
    // One FNV-1a step per byte, an xor and then a multiplication modulo 2^64. The result depends
    // on the order of the bytes, so two overlapping quads drawn the other way round count as a
    // change.
    void Mix(const void* data, size_t n) {
        const auto* b = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) {
            hash ^= b[i];
            hash *= 1099511628211ull;
        }
    }
    // Hashes the value's own bytes. A pointer therefore counts by its address and not by what it
    // points to, and a type must have no padding, whose bytes could differ between equal values.
    template <class T>
    void MixValue(const T& v) {
        Mix(&v, sizeof v);
    }
    // The length goes in first, so that "ab" followed by "c" does not hash like "a" followed by
    // "bc".
    void MixString(const std::string& s) {
        MixValue(s.size());
        Mix(s.data(), s.size());
    }

    bool ok() const { return sdl != nullptr; }

    // A text's texture and where it lies in its box: the box's own axes (x along its top edge,
    // y down its left edge, so a rotated box turns its text with it) and the texture's offset
    // from the box's top-left corner along them.
    struct PlacedText {
        // Null when there is nothing to draw; the axes and offsets are then not worked out.
        const TextCache::Texture* texture = nullptr;
        Vec2 topLeft, ux, uy;
        float boxW = 0, boxH = 0, offX = 0, offY = 0;
    };
    // Fits the pixel size, gets the text's texture and aligns it in the box. DrawText and
    // TextInkRect both place through here, so the ink rectangle reported is that of the text as
    // drawn.
    PlacedText PlaceText(const std::string& utf8, const FontSpec& font, const std::array<Vec2, 4>& box,
                         const TextStyle& style) {
        PlacedText p;
        p.topLeft = box[1];
        const Vec2 alongTop = box[2] - box[1];
        const Vec2 downLeft = box[0] - box[1];
        p.boxW = alongTop.Length();
        p.boxH = downLeft.Length();
        // Rounded down so that a line does not come out wider than the box, and kept at 1 or more
        // because 0 means no wrapping: a box 200.7 wide wraps at 200, one 0.4 wide at 1.
        const int wrapWidth = style.wrap ? std::max(1, static_cast<int>(std::floor(p.boxW))) : 0;
        // A copy, so the fitted size replaces the caller's without touching the font passed in.
        FontSpec face = font;
        face.pixelSize = texts->FitPixelSize(utf8, font, p.boxW, p.boxH, style);
        p.texture = texts->Acquire(utf8, face, wrapWidth, style.align, style.rtl,
                                   style.maxLineAdvance(face.pixelSize));
        if (!p.texture) return p;
        const float tw = static_cast<float>(p.texture->width), th = static_cast<float>(p.texture->height);
        // Left alignment keeps offset 0. A texture 150 wide in a box of 200 gets 25 centred and 50
        // at the right; one 250 wide gets -25 centred, and DrawText cuts both its ends.
        if (style.align == TextAlign::Center) p.offX = (p.boxW - tw) * 0.5f;
        if (style.align == TextAlign::Right) p.offX = p.boxW - tw;
        // The rows that are placed: the whole block, or only those with letters.
        float top = 0, height = th;
        if (style.fitInk && !p.texture->ink.empty()) {
            top = static_cast<float>(p.texture->ink.y0);
            height = static_cast<float>(p.texture->ink.height());
        }
        if (style.valign == TextVAlign::Top) p.offY = -top;
        // Taking off `top` puts the letters, not the texture, in the middle: with a box 40 high
        // and ink rows 6 to 26, the offset is (40 - 20) / 2 - 6 = 4, and the ink lies from 10 to
        // 30.
        if (style.valign == TextVAlign::Middle) p.offY = (p.boxH - height) * 0.5f - top;
        if (style.valign == TextVAlign::Bottom) p.offY = p.boxH - height - top;
        // A box with no width or height has no direction to divide out, so it falls back to
        // upright axes. The y axis is (0, -1) because it runs down the box while screen y runs up.
        p.ux = p.boxW > 0 ? alongTop / p.boxW : Vec2{1, 0};
        p.uy = p.boxH > 0 ? downLeft / p.boxH : Vec2{0, -1};
        // One component per axis is enough, since both have unit length: an x part near 1 leaves
        // nothing for y.
        const bool upright = std::abs(p.ux.x - 1) < kAxisEpsilon && std::abs(p.uy.y + 1) < kAxisEpsilon;
        if (upright) {
            // Glyphs are crisp only on whole pixels.
            p.offX = std::round(p.topLeft.x + p.offX) - p.topLeft.x;
            // The position on screen is rounded and the offset worked back from it, as the box
            // itself may lie between pixels. With the box's top at 100.4 and an offset of 3, the
            // texture's top goes from 97.4 to 97 and the offset becomes 3.4.
            p.offY = p.topLeft.y - std::round(p.topLeft.y - p.offY);
        }
        return p;
    }

    // Undoes its partial work when a step fails, leaving sdl, surface and framePixels null. The
    // frame's size is set on success alone, so a caller that wants one after a failure sets it
    // itself.
    bool CreateHeadless(int w, int h) {
        // Zeroed pages the system hands out untouched (SDL would write every byte of them): a
        // headless run that never draws a frame never pays for one.
        framePixels = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(w) * static_cast<size_t>(h), 4));
        surface = framePixels ? SDL_CreateRGBSurfaceWithFormatFrom(framePixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888)
                              : nullptr;
        if (!surface) {
            std::free(framePixels);
            framePixels = nullptr;
            Log::Error("headless renderer: no " + std::to_string(w) + "x" + std::to_string(h) +
                       " surface: " + SDL_GetError());
            return false;
        }
        sdl = SDL_CreateSoftwareRenderer(surface);
        if (!sdl) {
            Log::Error(std::string("headless renderer: ") + SDL_GetError());
            SDL_FreeSurface(surface);
            surface = nullptr;
            std::free(framePixels);
            framePixels = nullptr;
            return false;
        }
        width = w;
        height = h;
        return true;
    }

    // The SDL renderer draws into the surface and the surface points at the pixels, so they go in
    // that order. Clearing the pointers lets CreateHeadless start afresh, as a resize does.
    void DestroyHeadless() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        std::free(framePixels);
        sdl = nullptr;
        surface = nullptr;
        framePixels = nullptr;
    }

    // What OpenGL says draws for the current renderer's context; empty without GL.
    static std::string GlRendererString() {
        using GetString = const unsigned char* (*)(unsigned int);
        // Looked up at run time through SDL, so the engine need not link against GL. Without a
        // current context the function has nothing to answer for, so it is not called.
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (!getString || !SDL_GL_GetCurrentContext()) return "";
        constexpr unsigned int kGlRenderer = 0x1F01;
        const unsigned char* name = getString(kGlRenderer);
        return name ? reinterpret_cast<const char*>(name) : "";
    }

    // Tries an accelerated renderer unless there is a reason not to, then the software one. After
    // a failure the window and SDL's video may already be up; the flags and pointers set so far
    // tell the destructor what to take down.
    bool CreateWindowed() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error(std::string("cannot start SDL video: ") + SDL_GetError());
            return false;
        }
        videoStarted = true;
        Uint32 flags = SDL_WINDOW_SHOWN;
        if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
        // A browser's canvas follows the page's layout; drawn at the device's pixel ratio it is
        // sharp on a phone rather than scaled up from CSS pixels.
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
        if (!window) {
            Log::Error(std::string("cannot open a window: ") + SDL_GetError());
            return false;
        }
        // Both the text for the log and the decision: while it is empty, an accelerated renderer
        // is tried.
        std::string why = options.choice == Choice::Software ? "asked for" : "";
        // Without a graphics device OpenGL can only be a CPU rasteriser: asking it which one
        // would load Mesa (tens of megabytes and a good part of a second) only to put it aside.
        if (options.choice == Choice::Auto && !HasGpuDevice(options.deviceFolder)) why = "no graphics device to draw with";
        if (why.empty()) {
            // Support for render targets is asked for because the frame is drawn into a texture
            // before it reaches the window.
            Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
            if (options.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
            sdl = SDL_CreateRenderer(window, -1, rflags);
            if (!sdl) {
                Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() +
                             "); using the software one");
            }
        }
        // Auto alone gives up an accelerated renderer that turns out to run on the CPU; a renderer
        // chosen explicitly is kept.
        if (sdl && options.choice == Choice::Auto) {
            const std::string gl = GlRendererString();
            if (IsCpuRasteriser(gl)) {
                why = "the accelerated renderer is a CPU rasteriser (" + gl + ")";
                SDL_DestroyRenderer(sdl);
                sdl = nullptr;
            }
        }
        // Reached when software was asked for, when no graphics device was found, when creating
        // the accelerated renderer failed, or when it was just put aside.
        if (!sdl) {
            // Straight to the window's own pixels, with no GL in between.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!sdl) {
            Log::Error(std::string("cannot create a renderer: ") + SDL_GetError());
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(sdl, &info);
        backend = info.name ? info.name : "";
        // Tests the start of the name, so "opengl" and "opengles2" both count; other backends have
        // no GL context to ask.
        const std::string gl = backend.rfind("opengl", 0) == 0 ? GlRendererString() : "";
        Log::Info("renderer: " + backend + (gl.empty() ? "" : " (" + gl + ")") + (why.empty() ? "" : ", " + why));
        // The software renderer draws into the window's own pixels, which stay there after they
        // are shown: the frame is drawn straight there and read back from there. A GPU's back
        // buffer is gone once presented, so it draws into a frame texture copied to the window.
        direct = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl, &w, &h);
        CreateFrameTexture(w, h);
        return true;
    }

    // Also records the frame's size, and in direct mode does nothing more. The old frame's picture
    // is lost. When no texture can be made, the passes draw to the window's default target
    // instead.
    void CreateFrameTexture(int w, int h) {
        if (frame) SDL_DestroyTexture(frame);
        frame = nullptr;
        width = w;
        height = h;
        if (direct) return;
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE)) {
            frame = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        }
        if (!frame) Log::Warning("renderer has no frame texture: screenshots of this window will be blank");
    }

    // The frame's pixels when they can be written directly: the headless surface, or the
    // window's own when the software renderer draws straight into it in the frame's layout
    // (32-bit, red, green, blue from the high byte down).
    SDL_Surface* PixelTarget() const {
        // A null result is an ordinary answer: callers then leave the drawing to SDL.
        if (surface) return surface;
        if (!direct || !window) return nullptr;
        // Asked for on each call and not kept, because SDL replaces a window's surface when the
        // window changes size.
        SDL_Surface* s = SDL_GetWindowSurface(window);
        // The size can differ from the frame's between a window's resize and the OnResize that
        // follows it; writing by the old size would then miss rows or run past the end.
        if (!s || SDL_MUSTLOCK(s) || s->w != width || s->h != height || s->format->BytesPerPixel != 4 ||
            s->format->Rmask != 0x00FF0000u || s->format->Gmask != 0x0000FF00u || s->format->Bmask != 0x000000FFu)
            return nullptr;
        return s;
    }

    // The engine's y runs up from the bottom edge and SDL's down from the top: in a frame 540
    // high, y = 500 becomes 40.
    SDL_FPoint ToSdl(Vec2 p) const { return SDL_FPoint{p.x, static_cast<float>(height) - p.y}; }

    // True (and counted) when the corners lie wholly outside the frame.
    bool Cull(const Vec2* pts, size_t n) {
        // Compares the bounding box, so a turned quad can pass although none of it shows; the
        // clipping in Geometry deals with that. Needs at least one point.
        float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
        for (size_t i = 1; i < n; ++i) {
            minX = std::min(minX, pts[i].x);
            maxX = std::max(maxX, pts[i].x);
            minY = std::min(minY, pts[i].y);
            maxY = std::max(maxY, pts[i].y);
        }
        // A shape that just touches an edge covers no pixel, hence the comparisons that include
        // equality.
        if (maxX <= 0 || maxY <= 0 || minX >= static_cast<float>(width) ||
            minY >= static_cast<float>(height)) {
            ++culled;
            return true;
        }
        return false;
    }

    // The screen rectangle of an upright quad, edges rounded to whole pixels so that a pixel is
    // covered exactly when its centre is inside, as the triangle path does.
    // A fill may be far larger than the frame: it is cut to just past the frame's edges first,
    // which draws the same pixels and keeps the numbers within an int.
    SDL_Rect UprightRect(const std::array<Vec2, 4>& c) const {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        // Bounds the value before it becomes an int. In a frame 1318 wide, an edge at 5000 becomes
        // 1319 and one at -300 becomes -1, both just out of sight.
        auto whole = [](float v, float hi) { return static_cast<int>(std::lround(std::clamp(v, -1.0f, hi + 1))); };
        // Each edge is rounded by itself, not a position and a width, so two quads that share an
        // edge meet without a gap or an overlap. Edges at 10.4 and 20.6 become 10 and 21, a width
        // of 11; two edges that round to the same pixel give 0, which callers skip.
        const int x0 = whole(c[0].x, w);
        const int x1 = whole(c[3].x, w);
        const int yTop = whole(h - c[1].y, h);
        const int yBottom = whole(h - c[0].y, h);
        return SDL_Rect{x0, yTop, x1 - x0, yBottom - yTop};
    }

    // An upright copy that reaches well past the frame: SDL's software renderer scales such a
    // copy through a picture of its whole size first (gigabytes for a sprite seen from close
    // up), so it is drawn as triangles cut to the frame instead.
    bool CopyTooLarge(const std::array<Vec2, 4>& c) const {
        // The limit is four times the frame's area: 2,846,880 pixels for a frame of 1318 by 540,
        // so a quad of 2000 by 1500 goes to the triangles. The product is taken in double, where
        // it cannot overflow as an int would.
        const double w = static_cast<double>(c[3].x) - c[0].x, h = static_cast<double>(c[1].y) - c[0].y;
        return w * h > 4.0 * width * height || std::abs(c[0].x) > 1e6f || std::abs(c[2].x) > 1e6f ||
               std::abs(c[0].y) > 1e6f || std::abs(c[2].y) > 1e6f;
    }

    // Picks the cheapest way that fits: SDL's rectangle fill for an upright quad, a row-by-row
    // fill for an opaque turned one, and two triangles for the rest.
    void FillQuad(const std::array<Vec2, 4>& corners, Color color) {
        const SDL_Color c = ToSdlColor(color);
        if (IsUprightRect(corners)) {
            const SDL_Rect r = UprightRect(corners);
            if (r.w <= 0 || r.h <= 0) return;
            SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
            // An opaque fill needs no blending, and the software renderer's blended fill costs
            // several times a plain one on a full-screen ground quad.
            if (c.a == 255) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(sdl, &r);
            // Blending is the state other draws expect to find, so the opaque path puts it back
            // before it returns.
            if (c.a == 255) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
            return;
        }
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{ToSdl(corners[i]), c, SDL_FPoint{0, 0}};
        // A turned opaque quad (a course's road and markings) is filled a row at a time where
        // the frame's pixels can be written; SDL's triangles test every pixel of its bounds.
        if (c.a == 255) {
            if (SDL_Surface* pixels = PixelTarget()) {
                SDL_RenderFlush(sdl);  // what SDL queued lands first
                const std::array<SDL_FPoint, 4> at{v[0].position, v[1].position, v[2].position, v[3].position};
                // Packed in the layout PixelTarget checked for: alpha 255 in the high byte, then
                // red, green and blue.
                const uint32_t argb = 0xFF000000u | static_cast<uint32_t>(c.r) << 16 |
                                      static_cast<uint32_t>(c.g) << 8 | c.b;
                // When the fill declines the quad, the triangles below draw it.
                if (ConvexFill::Fill(pixels, at, argb)) return;
            }
        }
        if (c.a == 255) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        Geometry(nullptr, 0, 0, v, 4, kQuadIndices, 6);
        if (c.a == 255) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    }

    // Texture coordinates follow SDL (v down); `uv` are the texture coordinates of BL, TL, TR, BR.
    void TexturedQuad(SDL_Texture* texture, int texW, int texH, const std::array<Vec2, 4>& corners,
                      const std::array<SDL_FPoint, 4>& uv, Color tint,
                      const SpriteCache::Texture* sprite = nullptr) {
        // Tries three ways in turn: a plain copy for an upright quad, a ready-made turned copy for
        // a sprite, and triangles. Text and pixel images pass no sprite, so they use neither
        // stretched nor turned copies and keep the blend mode their texture already has.
        const SDL_Color c = ToSdlColor(tint);
        // An opaque picture drawn untinted covers what is under it: no blending needed.
        if (sprite) SDL_SetTextureBlendMode(texture, sprite->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // SDL's plain copy takes an upright source rectangle and cannot mirror it. As v runs down,
        // BL must have the larger v; a flipped or turned region fails this and goes on to the
        // other paths.
        const bool uprightUv = uv[0].x == uv[1].x && uv[2].x == uv[3].x && uv[1].y == uv[2].y &&
                               uv[0].y == uv[3].y && uv[3].x > uv[0].x && uv[0].y > uv[1].y;
        if (IsUprightRect(corners) && uprightUv && !CopyTooLarge(corners)) {
            const SDL_Rect dst = UprightRect(corners);
            if (dst.w <= 0 || dst.h <= 0) return;
            // From texture coordinates to whole texels: u from 0.25 to 0.75 of a texture 128 wide
            // gives 32 to 96, a source 64 wide. TL holds the smallest u and v.
            const int sx0 = static_cast<int>(std::lround(uv[1].x * static_cast<float>(texW)));
            const int sx1 = static_cast<int>(std::lround(uv[2].x * static_cast<float>(texW)));
            const int sy0 = static_cast<int>(std::lround(uv[1].y * static_cast<float>(texH)));
            const int sy1 = static_cast<int>(std::lround(uv[0].y * static_cast<float>(texH)));
            // A region thinner than a texel still takes one, as an empty source would draw
            // nothing.
            SDL_Rect src{sx0, sy0, std::max(1, sx1 - sx0), std::max(1, sy1 - sy0)};
            // The software renderer stretches a copy anew on every draw; a sprite drawn at a
            // steady size is stretched once into a texture of its size on screen instead.
            if (sprite && (surface || direct) && (src.w != dst.w || src.h != dst.h)) {
                // Without a copy from the cache, the original texture and source rectangle stay in
                // place and SDL does the stretching.
                if (SDL_Texture* copy = sprites->StretchedCopy(*sprite, {src.x, src.y, src.w, src.h}, dst.w, dst.h,
                                                               frames)) {
                    SDL_SetTextureBlendMode(copy, sprite->opaque && c.a == 255 ? SDL_BLENDMODE_NONE
                                                                               : SDL_BLENDMODE_BLEND);
                    texture = copy;
                    // The copy already has the size on screen, so it is drawn whole and pixel for
                    // pixel.
                    src = SDL_Rect{0, 0, dst.w, dst.h};
                }
            }
            SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(texture, c.a);
            SDL_RenderCopy(sdl, texture, &src, &dst);
            return;
        }
        // The software renderer's triangles cost many times a copy per pixel: a sprite drawn
        // turned the same way frame after frame is turned once (see SpriteCache::TurnedCopy).
        if (sprite && turnedCopies && (surface || direct)) {
            // Corner positions and texture coordinates as x, y pairs in corner order, with
            // positions in SDL's direction, y down.
            std::array<float, 8> at{}, tex{};
            for (size_t k = 0; k < 4; ++k) {
                const SDL_FPoint p = ToSdl(corners[k]);
                at[2 * k] = p.x;
                at[2 * k + 1] = p.y;
                tex[2 * k] = uv[k].x;
                tex[2 * k + 1] = uv[k].y;
            }
            SpriteCache::TurnedKey key;
            SpriteCache::Rect place;
            int px = 0, py = 0;
            // The pixel position comes back in px and py beside the key, and the copy's own offset
            // and size come in `place`; their sum is where the copy lands.
            if (SpriteCache::TurnedKeyFor(at, tex, key, px, py)) {
                const double area = static_cast<double>(width) * static_cast<double>(height);
                // A null copy is not a failure: the sprite is drawn as triangles below.
                if (SDL_Texture* copy = sprites->TurnedCopy(*sprite, key, frames, area, place)) {
                    SDL_SetTextureColorMod(copy, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(copy, c.a);
                    const SDL_Rect dst{px + place.x, py + place.y, place.w, place.h};
                    SDL_RenderCopy(sdl, copy, nullptr, &dst);
                    return;
                }
            }
        }
        // Vertex colours carry the tint here; a modulation left on the texture by an upright
        // draw would apply twice.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{ToSdl(corners[i]), c, uv[static_cast<size_t>(i)]};
        Geometry(texture, texW, texH, v, 4, kQuadIndices, 6);
    }

    // Every triangle goes through here: cut to the frame (see GeometryClip) before SDL sees it.
    void Geometry(SDL_Texture* texture, int texW, int texH, const SDL_Vertex* v, int count, const int* indices,
                  int indexCount) {
        GeometryClip::Draw(sdl, texture, texW, texH, v, count, indices, indexCount, static_cast<float>(width),
                           static_cast<float>(height));
    }

    void ReleaseTextures() {
        // Empties the caches but keeps them, so that OnResize can give them the next SDL renderer.
        // Textures die with the renderer that made them, so this has to come before it is
        // destroyed. A renderer that failed has no caches.
        if (sprites) sprites->ReleaseTextures();
        if (texts) texts->Release();
    }

    // Budgets that follow the surface unless the options fixed them.
    void SizeCaches() {
        // Four bytes a pixel: 1318 by 540 comes to 2,846,880 bytes. The least of 1 covers a frame
        // without a size.
        const double surfaceBytes = static_cast<double>(std::max(width, 1)) * std::max(height, 1) * 4;
        auto sized = [&](size_t fixed, double screens) {
            // A budget fixed in the options is taken as it is, even below kMinCacheBytes; 0 means
            // it follows the frame.
            return fixed ? fixed : std::max(kMinCacheBytes, static_cast<size_t>(screens * surfaceBytes));
        };
        if (sprites) sprites->SetBudgetBytes(sized(options.spriteCacheBytes, kSpriteCacheScreens));
        if (texts) texts->SetBudgetBytes(sized(options.textCacheBytes, kTextCacheScreens));
    }
};

// Makes the drawing target first and the caches after it, since they need the SDL renderer.
// Failure is not thrown: ok() turns false and the draw methods do nothing.
Renderer::Renderer(const Options& options, const DataFolder* data) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.options = options;
    m.data = data;
    // One unusable side replaces both, so 800x0 becomes 1318x540 and not 800x540.
    if (m.options.width <= 0 || m.options.height <= 0) {
        Log::Warning("renderer size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                     " is not usable; using 1318x540");
        m.options.width = 1318;
        m.options.height = 540;
    }
    const bool made =
        m.options.headless ? m.CreateHeadless(m.options.width, m.options.height) : m.CreateWindowed();
    if (!made) {
        if (m.sdl) SDL_DestroyRenderer(m.sdl);
        m.sdl = nullptr;
        // Sizes stay meaningful so that layout code can still run against a renderer that failed.
        m.width = m.options.width;
        m.height = m.options.height;
        return;
    }
    SDL_SetRenderDrawBlendMode(m.sdl, SDL_BLENDMODE_BLEND);
    m.sprites = std::make_unique<SpriteCache>(m.sdl, data, m.options.spriteCacheBytes);
    m.diskCache = std::make_unique<SpriteDiskCache>(m.options.spriteDiskCacheDir);
    if (m.diskCache->enabled()) m.sprites->SetDiskCache(m.diskCache.get());
    m.texts = std::make_unique<TextCache>(m.sdl, m.options.textCacheBytes);
    // The caches were built with the options' budgets, which may be 0; this puts the real ones in
    // place now that the frame's size is known.
    m.SizeCaches();
}

// Takes things down in the reverse of how they depend on each other: textures, the SDL renderer,
// the window, then SDL's video.
Renderer::~Renderer() {
    Impl& m = *impl_;
    // Textures and fonts belong to the SDL renderer and TTF; they go first.
    m.sprites.reset();
    m.texts.reset();
    for (auto& [key, t] : m.pixelTextures) SDL_DestroyTexture(t.texture);
    m.pixelTextures.clear();
    if (m.frame) SDL_DestroyTexture(m.frame);
    m.frame = nullptr;
    // A surface means a headless renderer, whose pixels have to be freed as well.
    if (m.surface) {
        m.DestroyHeadless();
    } else if (m.sdl) {
        SDL_DestroyRenderer(m.sdl);
    }
    m.sdl = nullptr;
    if (m.window) SDL_DestroyWindow(m.window);
    if (m.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Null without a current engine, and also when that engine has no Renderer registered as a
// service.
Renderer* Renderer::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetService<Renderer>() : nullptr;
}

bool Renderer::ok() const {
    return impl_->ok();
}
// In pixels of the frame, which on a high-density screen can be more than the window's own size.
int Renderer::width() const {
    return impl_->width;
}
int Renderer::height() const {
    return impl_->height;
}
SDL_Window* Renderer::window() const {
    return impl_->window;
}
std::string Renderer::backendName() const {
    return impl_->backend;
}

// Looks for known names anywhere in GL's description, whatever its case; the names listed must be
// in lower case. An empty string, the answer without GL, matches none, so such a renderer is kept.
// The cast is needed because tolower is undefined for negative char values.
bool Renderer::IsCpuRasteriser(const std::string& glRenderer) {
    std::string lower;
    for (char c : glRenderer) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"}) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}
// Looks for device nodes without opening any, so it costs little before a window's renderer is
// made. Platforms other than desktop Linux are taken to have a device.
bool Renderer::HasGpuDevice(const std::string& devFolder) {
#if defined(__linux__) && !defined(__ANDROID__)
    namespace fs = std::filesystem;
    std::error_code ec;
    // Nodes that lie directly in the device folder and not under dri.
    for (const char* node : {"nvidiactl", "nvidia0", "dxg"}) {
        if (fs::exists(fs::path(devFolder) / node, ec)) return true;
    }
    // The forms that take an error code do not throw: a missing dri folder, or an error on the
    // way, ends the loop and counts as no device. Names such as card0 or renderD128 match.
    for (fs::directory_iterator it(fs::path(devFolder) / "dri", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
#else
    (void)devFolder;
    return true;
#endif
}

uint64_t Renderer::frameCount() const {
    return impl_->frames;
}

// Passes the word to the caches and draws nothing; what they let go is up to them.
void Renderer::ScreenChanged() {
    Impl& m = *impl_;
    if (m.sprites) m.sprites->ScreenChanged();
    if (m.texts) m.texts->ScreenChanged();
}

void Renderer::KeepOnlyLastFrameTextures() {
    Impl& m = *impl_;
    // Before the first frame there is no last one, and frames - 1 would wrap round to the largest
    // uint64_t.
    if (m.frames == 0) return;
    // A frame draws its copies under the count it had before it ended.
    if (m.sprites) m.sprites->KeepOnlyFrame(m.frames - 1);
    if (m.texts) m.texts->KeepOnlyLastFrame();
}

// A window keeps its SDL renderer and gets a new frame texture; a headless renderer is replaced
// along with its surface. The new frame has no picture until the next one is drawn, which the hash
// allows for by including the size.
void Renderer::OnResize(int width, int height) {
    Impl& m = *impl_;
    assert(!m.inFrame && "resize between frames");
    if (width <= 0 || height <= 0) {
        Log::Warning("ignored resize to " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    if (!m.ok()) return;
    if (m.window) {
        // The drawable may be larger than the window on high-density screens.
        int w = width, h = height;
        SDL_GetRendererOutputSize(m.sdl, &w, &h);
        if (w != m.width || h != m.height) m.sprites->DropTurnedCopies();
        // An unchanged size still gets here when an earlier attempt made no frame texture, so each
        // resize event tries again.
        if (w != m.width || h != m.height || (!m.frame && !m.direct)) m.CreateFrameTexture(w, h);
        m.SizeCaches();
        return;
    }
    if (width == m.width && height == m.height) return;
    // Has to come before the old SDL renderer goes, while the caches' textures are still valid.
    m.ReleaseTextures();
    m.DestroyHeadless();
    // On failure the new size is kept for layout code, but ok() turns false, and later resizes
    // return before they get here.
    if (!m.CreateHeadless(width, height)) {
        m.width = width;
        m.height = height;
    } else {
        // A new SDL renderer starts without blending, so the constructor's setting is repeated.
        SDL_SetRenderDrawBlendMode(m.sdl, SDL_BLENDMODE_BLEND);
    }
    m.sprites->SetRenderer(m.sdl);
    m.texts->SetRenderer(m.sdl);
    m.SizeCaches();
}

// Returns the id that RemovePass takes. The function is kept until then, so whatever it captures
// has to live as long.
int Renderer::AddPass(int order, std::function<void(Renderer&)> pass) {
    assert(pass && "a pass needs a function");
    Impl& m = *impl_;
    const int id = m.nextPassId++;
    // Equal orders keep the order they were added in.
    auto at = std::upper_bound(m.passes.begin(), m.passes.end(), order,
                               [](int o, const Impl::Pass& p) { return o < p.order; });
    // With orders 0, 0 and 5 present, a new pass of order 0 lands third.
    m.passes.insert(at, Impl::Pass{id, order, std::move(pass)});
    return id;
}

// An id that is not in the list removes nothing, so removing a pass twice does no harm.
void Renderer::RemovePass(int id) {
    std::erase_if(impl_->passes, [id](const Impl::Pass& p) { return p.id == id; });
}

// With this off, the passes have to fill the frame themselves, or the last picture shows through
// wherever they do not draw.
void Renderer::SetClearEachFrame(bool clear) {
    impl_->clearEachFrame = clear;
}

// Turning it off also drops the copies already made; turned sprites are then drawn as triangles.
void Renderer::SetTurnedCopies(bool keep) {
    impl_->turnedCopies = keep;
    if (!keep && impl_->sprites) impl_->sprites->DropTurnedCopies();
}

// Does not redraw by itself, but the colour is part of the hash, so the next look sees the change.
void Renderer::SetClearColor(Color c) {
    impl_->clear = c;
}
Color Renderer::clearColor() const {
    return impl_->clear;
}

void Renderer::RunPasses() {
    Impl& m = *impl_;
    // A pass may add or remove passes; the frame runs the ones that exist when it starts, minus
    // any removed on the way.
    std::vector<int> ids;
    ids.reserve(m.passes.size());
    for (const auto& p : m.passes) ids.push_back(p.id);
    for (int id : ids) {
        // Found again by id each time, because passes added or removed by the one before may have
        // moved the others.
        auto it =
            std::find_if(m.passes.begin(), m.passes.end(), [id](const Impl::Pass& p) { return p.id == id; });
        if (it == m.passes.end()) continue;
        // A copy, since the pass may change the list while it runs and so move or destroy the
        // function it was called from.
        auto fn = it->fn;
        fn(*this);
    }
}

// Returns true when a frame was drawn. A look costs a run of the passes without any drawing; a
// changed frame costs a second run.
bool Renderer::RenderFrameIfChanged() {
    Impl& m = *impl_;
    assert(!m.inFrame && "RenderFrame called from inside a pass");
    if (!m.ok()) return false;
    m.hash = 1469598103934665603ull;
    m.MixValue(m.width);
    m.MixValue(m.height);
    m.MixValue(m.clear);
    // inFrame is set along with hashOnly so that the draw methods' asserts hold and Clear adds to
    // the hash instead of clearing the picture still on show.
    m.hashOnly = true;
    m.inFrame = true;
    RunPasses();
    m.inFrame = false;
    m.hashOnly = false;
    if (m.haveLastHash && m.hash == m.lastHash) {
        ++m.skipped;
        return false;
    }
    // Works out the hash anew while drawing, so what is remembered matches what was drawn even if
    // a pass changed something between the two runs.
    RenderFrame();
    return true;
}

// Draws without asking whether anything changed. The order matters: the target is set and the
// caches are told of the new frame before a pass asks them for textures, and the frame is counted
// after it is shown.
void Renderer::RenderFrame() {
    Impl& m = *impl_;
    assert(!m.inFrame && "RenderFrame called from inside a pass");
    if (!m.ok()) return;
    // Headless and direct renderers have no frame texture and draw to SDL's default target.
    if (m.frame) SDL_SetRenderTarget(m.sdl, m.frame);
    if (m.sprites) {
        m.sprites->BeginFrame();
        m.sprites->DropIdleTurnedCopies(m.frames);
    }
    if (m.texts) m.texts->BeginFrame();
    // Counted afresh for each drawn frame. A look does not disturb them, as the draw methods
    // return before they count.
    m.drawn = 0;
    m.culled = 0;
    m.inFrame = true;
    // The hash of what this frame draws, for RenderFrameIfChanged's next look.
    m.hash = 1469598103934665603ull;
    m.MixValue(m.width);
    m.MixValue(m.height);
    m.MixValue(m.clear);
    if (m.clearEachFrame) Clear(m.clear);
    RunPasses();
    m.lastHash = m.hash;
    m.haveLastHash = true;
    m.inFrame = false;
    // The passes drew into a texture, so the target goes back to the window and the texture is
    // copied over it before it is shown.
    if (m.frame) {
        SDL_SetRenderTarget(m.sdl, nullptr);
        SDL_RenderCopy(m.sdl, m.frame, nullptr, nullptr);
        SDL_RenderPresent(m.sdl);
    } else if (m.window) {
        SDL_RenderPresent(m.sdl);
    } else {
        // Nothing is shown in a headless run, but SDL queues its commands; this makes them reach
        // the surface.
        SDL_RenderFlush(m.sdl);
    }
    ++m.frames;
}

// Shows the last frame again without running a pass. Does nothing in a headless run or inside a
// frame, where it would show a half-drawn picture or switch the target under the passes.
void Renderer::Repaint() {
    Impl& m = *impl_;
    if (!m.ok() || !m.window || m.inFrame) return;
    if (m.direct) {
        // The window's surface still holds the frame.
        SDL_RenderPresent(m.sdl);
        return;
    }
    // The frame went straight to the window and no copy was kept, so there is nothing to show
    // again.
    if (!m.frame) return;
    SDL_SetRenderTarget(m.sdl, nullptr);
    SDL_RenderCopy(m.sdl, m.frame, nullptr, nullptr);
    SDL_RenderPresent(m.sdl);
}

// Inside a frame it counts as a draw call and goes into the hash; outside one it clears at once
// and leaves the hash alone.
void Renderer::Clear(Color c) {
    Impl& m = *impl_;
    if (!m.ok()) return;
    if (m.inFrame) {
        // Every kind of draw call mixes in a number of its own first, 1 to 7, so that two kinds
        // with the same bytes after it do not hash alike. A new kind needs a new number.
        m.MixValue(uint8_t{1});
        m.MixValue(c);
        if (m.hashOnly) return;
    }
    const SDL_Color s = ToSdlColor(c);
    SDL_SetRenderDrawColor(m.sdl, s.r, s.g, s.b, s.a);
    SDL_RenderClear(m.sdl);
}

void Renderer::DrawQuad(const std::array<Vec2, 4>& corners, Color color) {
    Impl& m = *impl_;
    assert(m.inFrame && "draw calls belong in a render pass");
    // Hashed before the quad is tested against the frame, here and in the other draw methods, so a
    // shape that moves out of sight still makes the frame count as changed.
    m.MixValue(uint8_t{2});
    m.MixValue(corners);
    m.MixValue(color);
    if (m.hashOnly) return;
    if (!m.ok() || color.a <= 0 || m.Cull(corners.data(), 4)) return;
    ++m.drawn;
    m.FillQuad(corners, color);
}

void Renderer::DrawSprite(const Sprite& sprite, const std::array<Vec2, 4>& corners, Color tint) {
    DrawSpriteRegion(sprite, corners, {0, 0}, {1, 1}, tint);
}

void Renderer::DrawSpriteRegion(const Sprite& sprite, const std::array<Vec2, 4>& corners, Vec2 uvMin,
                                Vec2 uvMax, Color tint) {
    Impl& m = *impl_;
    assert(m.inFrame && "draw calls belong in a render pass");
    m.MixValue(uint8_t{3});
    // The sprite counts by its address: a different sprite changes the hash, new contents at the
    // same address do not.
    m.MixValue(&sprite);
    m.MixValue(corners);
    m.MixValue(uvMin);
    m.MixValue(uvMax);
    m.MixValue(tint);
    if (m.hashOnly) return;
    if (!m.ok() || m.Cull(corners.data(), 4)) return;
    ++m.drawn;
    // The cache wants the size the whole sprite would have on screen: a quarter of its width drawn
    // 50 pixels wide means 200. The least of 0.001 keeps an empty region from dividing by zero,
    // and abs allows a mirrored one.
    const float du = std::max(1e-3f, std::abs(uvMax.x - uvMin.x));
    const float dv = std::max(1e-3f, std::abs(uvMax.y - uvMin.y));
    const float drawW = (corners[3] - corners[0]).Length() / du;
    const float drawH = (corners[1] - corners[0]).Length() / dv;
    const SpriteCache::Texture* tex = m.sprites->Acquire(sprite, drawW, drawH);
    if (!tex) {
        // Keeps the tint's alpha and ignores its colour, so a missing sprite stands out but fades
        // like the real one.
        m.FillQuad(corners, Multiply(kPlaceholder, Color{1, 1, 1, tint.a}));
        return;
    }
    // The caller's region has y up and SDL's v runs down: y from 0.25 to 1 gives v0 = 0.75 at the
    // bottom and v1 = 0 at the top.
    const float v0 = 1.0f - uvMin.y, v1 = 1.0f - uvMax.y;
    const std::array<SDL_FPoint, 4> uv{SDL_FPoint{uvMin.x, v0}, SDL_FPoint{uvMin.x, v1},
                                       SDL_FPoint{uvMax.x, v1}, SDL_FPoint{uvMax.x, v0}};
    m.TexturedQuad(tex->texture, tex->width, tex->height, corners, uv, tint, tex);
}

void Renderer::DrawPolyline(const std::vector<Vec2>& points, float widthPx, Color color) {
    Impl& m = *impl_;
    assert(m.inFrame && "draw calls belong in a render pass");
    m.MixValue(uint8_t{4});
    // The number of points goes in before the points, so that the end of one line cannot pass for
    // the start of what follows.
    m.MixValue(points.size());
    if (!points.empty()) m.Mix(points.data(), points.size() * sizeof(Vec2));
    m.MixValue(widthPx);
    m.MixValue(color);
    if (m.hashOnly) return;
    if (!m.ok() || points.size() < 2 || color.a <= 0) return;
    // The frame's rectangle serves as the viewport, so segments out of sight get no triangles.
    m.mesh.Build(points, widthPx, {0, 0}, {static_cast<float>(m.width), static_cast<float>(m.height)});
    // No triangles can mean a line out of sight, a width of 0 or points that all fall together;
    // each counts as culled.
    if (m.mesh.indices().empty()) {
        ++m.culled;
        return;
    }
    ++m.drawn;
    const SDL_Color c = ToSdlColor(color);
    m.vertices.clear();
    m.vertices.reserve(m.mesh.vertices().size());
    // The mesh keeps the engine's y; it is flipped here, on the way to SDL.
    for (const Vec2& v : m.mesh.vertices()) m.vertices.push_back(SDL_Vertex{m.ToSdl(v), c, SDL_FPoint{0, 0}});
    m.Geometry(nullptr, 0, 0, m.vertices.data(), static_cast<int>(m.vertices.size()), m.mesh.indices().data(),
               static_cast<int>(m.mesh.indices().size()));
}

void Renderer::DrawTileLayer(TileLayer& layer, const std::function<Vec2(Vec2)>& toScreen) {
    Impl& m = *impl_;
    assert(m.inFrame && "draw calls belong in a render pass");
    m.MixValue(uint8_t{5});
    m.MixValue(&layer);
    // Stands for the tiles' contents, which are not hashed themselves.
    m.MixValue(layer.version());
    // Three points fix a mapping made of moving, turning and scaling, so toScreen has to be
    // affine; a change that leaves these points where they are would not be seen.
    m.MixValue(toScreen(Vec2{0, 0}));
    m.MixValue(toScreen(Vec2{1, 0}));
    m.MixValue(toScreen(Vec2{0, 1}));
    if (m.hashOnly) return;
    if (!m.ok()) return;
    // Decides how the tiles are drawn: blended by the CPU into the frame's pixels where these can
    // be written, otherwise as textures.
    SDL_Surface* pixels = m.PixelTarget();
    if (pixels) SDL_RenderFlush(m.sdl);  // what SDL queued lands before we write pixels
    for (auto& [key, tile] : layer.tiles()) {
        if (!tile.surface) continue;
        const std::array<Vec2, 4> world = layer.TileCorners(tile.tx, tile.ty);
        std::array<Vec2, 4> screen{};
        for (size_t i = 0; i < 4; ++i) screen[i] = toScreen(world[i]);
        if (m.Cull(screen.data(), 4)) continue;
        ++m.drawn;
        if (pixels) {
            TileCompositor::Composite(pixels, tile.surface, screen, m.height);
            continue;
        }
        // A window's renderer draws the tile as a texture of its own.
        // A texture made by another (earlier) renderer went with it.
        if (tile.texture && tile.textureOwner != m.sdl) tile.texture = nullptr;
        if (!tile.texture) {
            tile.texture = SDL_CreateTexture(m.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             TileLayer::kTilePx, TileLayer::kTilePx);
            tile.textureOwner = m.sdl;
            // A new texture holds no picture yet, so the upload below has to run.
            tile.textureStale = true;
            // The tile is left out of this frame; with its texture still null, the next draw tries
            // again.
            if (!tile.texture) continue;
            // The source colour is added as it is, which suits pixels already multiplied by their
            // alpha. Half-transparent white stored as 0.5 over black gives 0.5; ordinary blending
            // would multiply by alpha once more and give 0.25.
            SDL_SetTextureBlendMode(
                tile.texture,
                SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                           SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                           SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
        }
        // A tile whose pixels have not changed skips the upload and costs just its two triangles.
        if (tile.textureStale) {
            SDL_UpdateTexture(tile.texture, nullptr, tile.surface->pixels, tile.surface->pitch);
            tile.textureStale = false;
        }
        SDL_Vertex v[4];
        // In corner order BL, TL, TR, BR with v down. The white vertices below leave the tile's
        // colours unchanged.
        const SDL_FPoint uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        for (int i = 0; i < 4; ++i)
            v[i] = SDL_Vertex{m.ToSdl(screen[static_cast<size_t>(i)]), {255, 255, 255, 255}, uv[i]};
        m.Geometry(tile.texture, TileLayer::kTilePx, TileLayer::kTilePx, v, 4, kQuadIndices, 6);
    }
}

void Renderer::DrawText(const std::string& utf8, const FontSpec& font, Color color,
                        const std::array<Vec2, 4>& box, TextAlign align, bool wrap, bool rtl) {
    DrawText(utf8, font, color, box, align, TextVAlign::Middle, wrap, rtl);
}

void Renderer::DrawText(const std::string& utf8, const FontSpec& font, Color color,
                        const std::array<Vec2, 4>& box, TextAlign align, TextVAlign valign, bool wrap,
                        bool rtl) {
    // The fields not set here keep TextStyle's defaults; the two shorter forms both end up in the
    // last one.
    TextStyle style;
    style.align = align;
    style.valign = valign;
    style.wrap = wrap;
    style.rtl = rtl;
    DrawText(utf8, font, color, box, style);
}

void Renderer::DrawText(const std::string& utf8, const FontSpec& font, Color color,
                        const std::array<Vec2, 4>& box, const TextStyle& style) {
    Impl& m = *impl_;
    assert(m.inFrame && "draw calls belong in a render pass");
    // The text, its font and the style fields go in one by one. A style field that alters the look
    // but is left out here could change without the frame being drawn again.
    m.MixValue(uint8_t{6});
    m.MixString(utf8);
    m.MixString(font.path);
    m.MixValue(font.faceIndex);
    m.MixValue(font.pixelSize);
    m.MixValue(color);
    m.MixValue(box);
    m.MixValue(style.align);
    m.MixValue(style.valign);
    m.MixValue(style.wrap);
    m.MixValue(style.rtl);
    m.MixValue(style.autoSize);
    m.MixValue(style.minPixelSize);
    m.MixValue(style.fitInk);
    if (m.hashOnly) return;
    if (!m.ok() || utf8.empty() || color.a <= 0) return;
    const Impl::PlacedText placed = m.PlaceText(utf8, font, box, style);
    const TextCache::Texture* tex = placed.texture;
    if (!tex) return;
    const Vec2 topLeft = placed.topLeft, ux = placed.ux, uy = placed.uy;
    const float boxW = placed.boxW, boxH = placed.boxH, offX = placed.offX, offY = placed.offY;
    const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
    // What lies outside the box is cut off (the texture part inside it is drawn).
    const float x0 = std::max(offX, 0.0f), x1 = std::min(offX + tw, std::max(boxW, 0.0f));
    // Measured along the box's own axes from its top-left corner, so a turned box cuts its text
    // along its own sides.
    const float y0 = std::max(offY, 0.0f), y1 = std::min(offY + th, std::max(boxH, 0.0f));
    // Less than half a pixel left inside the box is not drawn, which also covers a text pushed out
    // of it altogether.
    if (x1 - x0 < 0.5f || y1 - y0 < 0.5f) return;
    // Back from box axes to the screen: `down` follows uy, so tl + down is the quad's bottom-left
    // corner.
    const Vec2 tl = topLeft + ux * x0 + uy * y0;
    const Vec2 along = ux * (x1 - x0), down = uy * (y1 - y0);
    const std::array<Vec2, 4> quad{tl + down, tl, tl + along, tl + along + down};
    if (m.Cull(quad.data(), 4)) return;
    ++m.drawn;
    // The part of the texture that is left: one 250 wide at offset -25 in a box of 200 is cut to
    // 0..200, so u runs from 25 / 250 = 0.1 to 225 / 250 = 0.9.
    const float u0 = (x0 - offX) / tw, u1 = (x1 - offX) / tw;
    const float v0 = (y0 - offY) / th, v1 = (y1 - offY) / th;
    const std::array<SDL_FPoint, 4> uv{SDL_FPoint{u0, v1}, SDL_FPoint{u0, v0}, SDL_FPoint{u1, v0},
                                       SDL_FPoint{u1, v1}};
    m.TexturedQuad(tex->texture, tex->width, tex->height, quad, uv, color);
}

// Places the text as DrawText would but draws nothing, so it can be called outside a frame. The
// result is empty when there is no text, no ink, or none of the ink lies inside the box.
Renderer::ScreenBox Renderer::TextInkRect(const std::string& utf8, const FontSpec& font,
                                          const std::array<Vec2, 4>& box, const TextStyle& style) {
    Impl& m = *impl_;
    if (!m.ok() || utf8.empty()) return {};
    const Impl::PlacedText placed = m.PlaceText(utf8, font, box, style);
    const TextCache::Texture* tex = placed.texture;
    if (!tex || tex->ink.empty()) return {};
    // Only the part inside the box is drawn.
    const float x0 = std::max(placed.offX + static_cast<float>(tex->ink.x0), 0.0f);
    const float x1 = std::min(placed.offX + static_cast<float>(tex->ink.x1), placed.boxW);
    const float y0 = std::max(placed.offY + static_cast<float>(tex->ink.y0), 0.0f);
    const float y1 = std::min(placed.offY + static_cast<float>(tex->ink.y1), placed.boxH);
    if (x1 <= x0 || y1 <= y0) return {};
    const Vec2 a = placed.topLeft + placed.ux * x0 + placed.uy * y0;
    const Vec2 b = placed.topLeft + placed.ux * x1 + placed.uy * y1;
    // With y up, the point further down the box has the smaller y, so min and max put the corners
    // in order.
    return ScreenBox{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// A renderer that failed has no text cache to measure with, so it hands back the size asked for
// and layout can go on.
int Renderer::FittedPixelSize(const std::string& utf8, const FontSpec& font, float boxW, float boxH,
                              const TextStyle& style) {
    Impl& m = *impl_;
    if (!m.ok()) return font.pixelSize;
    return m.texts->FitPixelSize(utf8, font, boxW, boxH, style);
}

std::vector<std::string> Renderer::OpenedFontFiles() const {
    const Impl& m = *impl_;
    return m.texts ? m.texts->openedFontFiles() : std::vector<std::string>{};
}

// A width of 0 or less means no wrapping, while a positive one below 1 wraps at 1. Empty text
// measures 0 by 0, so it cannot be used to learn a line's height.
Vec2 Renderer::MeasureText(const std::string& utf8, const FontSpec& font, float wrapWidthPx, bool rtl) {
    Impl& m = *impl_;
    if (!m.ok() || utf8.empty()) return {0, 0};
    const int wrap = wrapWidthPx > 0 ? std::max(1, static_cast<int>(std::floor(wrapWidthPx))) : 0;
    const TextLayout layout = m.texts->Layout(utf8, font, wrap, TextAlign::Left, rtl);
    return Vec2{static_cast<float>(layout.width()), static_cast<float>(layout.height())};
}

// Wraps when the style asks for it and the width is positive. The font's size is used as given;
// for text that sizes itself, FittedPixelSize gives the size to pass in.
TextLayout Renderer::LayoutText(const std::string& utf8, const FontSpec& font, const TextStyle& style,
                                float wrapWidthPx) {
    Impl& m = *impl_;
    const int wrap =
        style.wrap && wrapWidthPx > 0 ? std::max(1, static_cast<int>(std::floor(wrapWidthPx))) : 0;
    if (!m.ok()) return TextLayout{};
    return m.texts->Layout(utf8, font, wrap, style.align, style.rtl, style.maxLineAdvance(font.pixelSize));
}

void Renderer::DrawPixels(const PixelImage& image, const std::array<Vec2, 4>& corners) {
    Impl& m = *impl_;
    assert(m.inFrame && "draw calls belong in a render pass");
    m.MixValue(uint8_t{7});
    m.MixValue(image.key);
    // Raising the version is how a caller says that the pixels changed: new contents under the
    // same version and pointer neither change the hash nor get uploaded.
    m.MixValue(image.version);
    m.MixValue(image.pixels);
    m.MixValue(corners);
    if (m.hashOnly) return;
    if (!m.ok() || !image.pixels || image.width <= 0 || image.height <= 0 || m.Cull(corners.data(), 4))
        return;
    // Makes an empty entry for a key not seen before; its null texture leads into the creation
    // below.
    Impl::PixelTexture& t = m.pixelTextures[image.key];
    if (!t.texture || t.width != image.width || t.height != image.height) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        t = {};
        t.texture = SDL_CreateTexture(m.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      image.width, image.height);
        // Takes the entry out again, so the map keeps none without a texture and the next draw
        // starts over.
        if (!t.texture) {
            m.pixelTextures.erase(image.key);
            return;
        }
        t.width = image.width;
        t.height = image.height;
        t.version = image.version + 1;  // never equal: the first draw uploads
    }
    if (t.version != image.version) {
        SDL_UpdateTexture(t.texture, nullptr, image.pixels, image.pitch);
        t.version = image.version;
    }
    ++m.drawn;
    const std::array<SDL_FPoint, 4> uv{SDL_FPoint{0, 1}, SDL_FPoint{0, 0}, SDL_FPoint{1, 0},
                                       SDL_FPoint{1, 1}};
    // White leaves the image's colours alone.
    m.TexturedQuad(t.texture, t.width, t.height, corners, uv, Color{1, 1, 1, 1});
}

// To be called when a key's owner goes. If another image later used the same key with the same
// size and version, it would be shown the old picture. A key not in the map is ignored.
void Renderer::ReleasePixels(const void* key) {
    Impl& m = *impl_;
    auto it = m.pixelTextures.find(key);
    if (it == m.pixelTextures.end()) return;
    SDL_DestroyTexture(it->second.texture);
    m.pixelTextures.erase(it);
}

// Fills the buffer from the top row down, unlike ReadPixel, which counts y from the bottom. The
// buffer is resized before the reading, so after a failure it has the frame's size but no valid
// picture.
bool Renderer::ReadFrame(std::vector<uint32_t>& argb) {
    Impl& m = *impl_;
    assert(!m.inFrame && "the frame is read between frames");
    if (!m.ok()) return false;
    argb.resize(static_cast<size_t>(m.width) * static_cast<size_t>(m.height));
    if (m.surface) {
        SDL_RenderFlush(m.sdl);
        // Row by row, because a surface's rows are `pitch` bytes apart while the result has no
        // gaps.
        for (int row = 0; row < m.height; ++row) {
            const auto* line =
                static_cast<const Uint8*>(m.surface->pixels) + static_cast<ptrdiff_t>(row) * m.surface->pitch;
            std::memcpy(argb.data() + static_cast<size_t>(row) * static_cast<size_t>(m.width), line,
                        static_cast<size_t>(m.width) * 4);
        }
        return true;
    }
    // Between frames the target is the window, whose contents are not to be relied on after
    // presenting, so the frame texture is made the target just for the read.
    if (m.frame) SDL_SetRenderTarget(m.sdl, m.frame);
    const int read = SDL_RenderReadPixels(m.sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), m.width * 4);
    if (m.frame) SDL_SetRenderTarget(m.sdl, nullptr);
    return read == 0;
}

// Returns true when the whole file was written; otherwise the reason is in the log.
bool Renderer::SaveScreenshot(const std::string& path) {
    Impl& m = *impl_;
    assert(!m.inFrame && "screenshots are taken between frames");
    if (!m.ok()) {
        Log::Warning("no screenshot " + path + ": nothing renders");
        return false;
    }
    // A headless frame is encoded from its own surface; a window's is first read into a temporary
    // one, which is freed on every way out.
    SDL_Surface* shot = m.surface;
    if (!shot) {
        shot = SDL_CreateRGBSurfaceWithFormat(0, m.width, m.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!shot) {
            Log::Warning("no screenshot " + path + ": " + SDL_GetError());
            return false;
        }
        if (m.frame) SDL_SetRenderTarget(m.sdl, m.frame);
        const int read =
            SDL_RenderReadPixels(m.sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
        if (m.frame) SDL_SetRenderTarget(m.sdl, nullptr);
        if (read != 0) {
            Log::Warning("no screenshot " + path + ": " + SDL_GetError());
            SDL_FreeSurface(shot);
            return false;
        }
    } else {
        SDL_RenderFlush(m.sdl);
    }
    // The encoder does not look at what its writes return; closing the file flushes it and
    // does, so a full disk or /dev/full is a failed screenshot, not a silent one.
    SDL_RWops* out = SDL_RWFromFile(path.c_str(), "wb");
    std::string why = out ? "" : SDL_GetError();
    // The 0 keeps the encoder from closing the file, so that the result of closing can be looked
    // at below.
    if (out && IMG_SavePNG_RW(shot, out, 0) != 0) why = IMG_GetError();
    // Cleared so that a value left by an earlier call is not reported as the reason closing
    // failed.
    errno = 0;
    // The file is closed even when encoding failed, but the first reason found is the one kept.
    if (out && SDL_RWclose(out) != 0 && why.empty()) why = errno ? std::strerror(errno) : SDL_GetError();
    const bool saved = why.empty();
    if (!saved) Log::Warning("cannot write screenshot " + path + ": " + why);
    if (shot != m.surface) SDL_FreeSurface(shot);
    return saved;
}

// Takes y from the bottom, as the draw calls do. Outside the frame, or without a working renderer,
// the answer is transparent black.
Color Renderer::ReadPixel(int x, int y) {
    Impl& m = *impl_;
    if (!m.ok()) return {0, 0, 0, 0};
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) {
        if (!m.warnedPixel) {
            m.warnedPixel = true;
            Log::Warning("ReadPixel(" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                         std::to_string(m.width) + "x" + std::to_string(m.height) + " frame");
        }
        return {0, 0, 0, 0};
    }
    // The rows are stored from the top: in a frame 540 high, y = 0 is row 539.
    const int row = m.height - 1 - y;
    if (m.surface) {
        SDL_RenderFlush(m.sdl);
        const auto* line =
            static_cast<const Uint8*>(m.surface->pixels) + static_cast<ptrdiff_t>(row) * m.surface->pitch;
        return FromArgb(reinterpret_cast<const Uint32*>(line)[x]);
    }
    // Starts at 0, so a failed read comes back as transparent black.
    Uint32 pixel = 0;
    const SDL_Rect r{x, row, 1, 1};
    if (m.frame) SDL_SetRenderTarget(m.sdl, m.frame);
    const int read = SDL_RenderReadPixels(m.sdl, &r, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    if (m.frame) SDL_SetRenderTarget(m.sdl, nullptr);
    if (read != 0 && !m.warnedReadback) {
        m.warnedReadback = true;
        Log::Warning(std::string("cannot read the frame back: ") + SDL_GetError());
    }
    return FromArgb(pixel);
}

// The counts of drawn and culled shapes belong to the last drawn frame, or to the one under way;
// skipped frames add up over the renderer's life. Without caches their figures keep the defaults
// of Stats.
Renderer::Stats Renderer::stats() const {
    const Impl& m = *impl_;
    Stats s;
    s.drawn = m.drawn;
    s.framesSkipped = m.skipped;
    s.culled = m.culled;
    if (m.sprites) {
        s.spriteTextures = m.sprites->textureCount();
        s.spriteTextureBytes = m.sprites->textureBytes();
        s.spriteRasterisations = m.sprites->rasterisations();
        s.stretchedCopyBytes = m.sprites->stretchedCopyBytes();
        s.turnedCopyBytes = m.sprites->turnedCopyBytes();
        s.turnedCopies = m.sprites->turnedCopyCount();
        s.spriteDiskLoads = m.sprites->diskLoads();
    }
    if (m.texts) {
        s.textTextures = m.texts->textureCount();
        s.textTextureBytes = m.texts->textureBytes();
        s.textRenders = m.texts->renders();
        s.fontFilesOpened = m.texts->openedFontFiles().size();
    }
    return s;
}

}  // namespace engine
