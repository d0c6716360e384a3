#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/FontStore.h"
#include "engine/render/LruCache.h"
#include "engine/render/TextStyle.h"
#include "engine/render/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Laid-out, shaped text as textures for one SDL renderer. Text is rendered white and tinted when
// drawn, so a label that fades or changes colour reuses its texture. Fonts open lazily (see
// FontStore); textures are kept in an LRU.
class TextCache {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        TextLayout::InkBox ink;  // where the texture has letters
    };

    TextCache(SDL_Renderer* renderer, size_t budgetBytes);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text laid out in lines (split on '\n', and wrapped at wrapWidthPx when above 0), each line
    // aligned within the widest, at most maxLineAdvancePx apart when above 0 (TextLayout::Build);
    // null for empty text or when no font can be opened.
    const Texture* Acquire(const std::string& utf8, const FontSpec& font, int wrapWidthPx, TextAlign align,
                           bool rtl, int maxLineAdvancePx = 0);
    // The layout Acquire would draw, without drawing it.
    TextLayout Layout(const std::string& utf8, const FontSpec& font, int wrapWidthPx, TextAlign align,
                      bool rtl, int maxLineAdvancePx = 0);

    // The largest pixel size, at most font.pixelSize and (with autoSize) at least
    // style.minPixelSize, at which the text fits boxW x boxH; remembered per text and box.
    int FitPixelSize(const std::string& utf8, const FontSpec& font, float boxW, float boxH,
                     const TextStyle& style);

    // Frees textures and fonts; textures must go before their SDL renderer.
    void Release();
    void SetRenderer(SDL_Renderer* renderer);

    size_t textureCount() const { return textures_.size(); }
    size_t textureBytes() const { return textures_.cost(); }
    size_t budgetBytes() const { return textures_.budget(); }
    void SetBudgetBytes(size_t bytes) { textures_.SetBudget(bytes); }
    // What is drawn from here on is the next frame's: the last frame's textures may now go.
    void BeginFrame() { textures_.BeginFrame(); }
    // A change of screen: the next frame's new texts take the place of those it does not draw.
    void ScreenChanged() { textures_.ForgetOldOnInsert(); }
    // Lets go of every text the last frame did not draw; the fonts stay open.
    void KeepOnlyLastFrame() { textures_.KeepOnlyThisFrame(); }
    uint64_t renders() const { return renders_; }
    const std::vector<std::string>& openedFontFiles() const { return fonts_.openedFiles(); }

private:
    struct TextKey {
        std::string text;
        FontSpec font;
        int wrapWidthPx = 0;
        TextAlign align = TextAlign::Left;
        bool rtl = false;
        int maxLineAdvancePx = 0;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        size_t operator()(const TextKey& k) const;
    };
    struct FitKey {
        std::string text;
        FontSpec font;
        int boxW = 0;
        int boxH = 0;
        TextStyle style;
        bool operator==(const FitKey&) const = default;
    };
    struct FitKeyHash {
        size_t operator()(const FitKey& k) const;
    };
    struct TextureDeleter {
        void operator()(SDL_Texture* t) const;
    };
    struct OwnedTexture {
        std::unique_ptr<SDL_Texture, TextureDeleter> texture;
        Texture view;
    };

    void ForgetIfPacksLanded();

    SDL_Renderer* renderer_;
    uint64_t packsSeen_ = 0;
    FontStore fonts_;
    LruCache<TextKey, OwnedTexture, TextKeyHash> textures_;
    std::unordered_map<FitKey, int, FitKeyHash> fits_;
    uint64_t renders_ = 0;
};

}  // namespace engine
