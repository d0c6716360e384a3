#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/LruCache.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// Shaped text as textures for one SDL renderer. Text is rendered white and tinted when drawn, so
// a label that fades or changes colour reuses its texture. Fonts and textures are both kept in
// LRUs; a font file that will not open is warned about once and the default font stands in.
class TextCache {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    TextCache(SDL_Renderer* renderer, size_t budgetBytes);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text laid out in lines (split on '\n', and wrapped at wrapWidthPx when above 0), each line
    // aligned within the widest; null for empty text or when no font can be opened.
    const Texture* Acquire(const std::string& utf8, const FontSpec& font, int wrapWidthPx, TextAlign align,
                           bool rtl);

    // Frees textures and fonts; textures must go before their SDL renderer.
    void Release();
    void SetRenderer(SDL_Renderer* renderer);

    size_t textureCount() const { return textures_.size(); }
    size_t textureBytes() const { return textures_.cost(); }
    uint64_t renders() const { return renders_; }

private:
    struct TextKey {
        std::string text;
        FontSpec font;
        int wrapWidthPx = 0;
        TextAlign align = TextAlign::Left;
        bool rtl = false;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        size_t operator()(const TextKey& k) const;
    };
    struct FontKeyHash {
        size_t operator()(const FontSpec& f) const;
    };
    struct TextureDeleter {
        void operator()(SDL_Texture* t) const;
    };
    struct FontDeleter {
        void operator()(TTF_Font* f) const;
    };
    struct OwnedTexture {
        std::unique_ptr<SDL_Texture, TextureDeleter> texture;
        Texture view;
    };
    using OwnedFont = std::unique_ptr<TTF_Font, FontDeleter>;

    TTF_Font* FontFor(const FontSpec& spec);
    TTF_Font* OpenFont(const FontSpec& spec);

    SDL_Renderer* renderer_;
    bool ttfReady_ = false;
    LruCache<FontSpec, OwnedFont, FontKeyHash> fonts_;
    LruCache<TextKey, OwnedTexture, TextKeyHash> textures_;
    uint64_t renders_ = 0;
};

}  // namespace engine
