#include "engine/render/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/AssetWarnings.h"

namespace engine {
namespace {

constexpr size_t kMaxOpenFonts = 48;
constexpr size_t kMaxFits = 4096;
constexpr size_t kBytesPerPixel = 4;

size_t Combine(size_t seed, size_t v) {
    return seed ^ (v + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

// HarfBuzz shapes Arabic and Indic text only when it is told the script; the first letter of a
// known script decides it. "Zzzz" (unknown) lets HarfBuzz guess, which is right for Latin,
// Cyrillic, Greek and CJK.
const char* ScriptOf(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = 0;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && i + 1 < utf8.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((c >> 4) == 0xE && i + 2 < utf8.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            len = 3;
        } else if ((c >> 3) == 0x1E) {
            len = 4;
        }
        i += len;
        if (cp >= 0x0590 && cp <= 0x05FF) return "Hebr";
        if ((cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) ||
            (cp >= 0x08A0 && cp <= 0x08FF) || (cp >= 0xFB50 && cp <= 0xFDFF) ||
            (cp >= 0xFE70 && cp <= 0xFEFF)) {
            return "Arab";
        }
        if (cp >= 0x0900 && cp <= 0x097F) return "Deva";
        if (cp >= 0x0980 && cp <= 0x09FF) return "Beng";
        if (cp >= 0x0E00 && cp <= 0x0E7F) return "Thai";
    }
    return "Zzzz";
}

int WrappedAlign(TextAlign align) {
    switch (align) {
        case TextAlign::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_LEFT;
    }
}

}  // namespace

size_t TextCache::TextKeyHash::operator()(const TextKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    h = Combine(h, FontKeyHash()(k.font));
    h = Combine(h, static_cast<size_t>(k.wrapWidthPx));
    h = Combine(h, static_cast<size_t>(k.align));
    return Combine(h, k.rtl ? 1 : 0);
}

size_t TextCache::FitKeyHash::operator()(const FitKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    h = Combine(h, FontKeyHash()(k.font));
    h = Combine(h, static_cast<size_t>(k.boxW));
    h = Combine(h, static_cast<size_t>(k.boxH));
    h = Combine(h, static_cast<size_t>(k.style.align) | static_cast<size_t>(k.style.valign) << 2 |
                       static_cast<size_t>(k.style.wrap) << 4 | static_cast<size_t>(k.style.rtl) << 5 |
                       static_cast<size_t>(k.style.autoSize) << 6);
    return Combine(h, static_cast<size_t>(k.style.minPixelSize));
}

size_t TextCache::FontKeyHash::operator()(const FontSpec& f) const {
    size_t h = std::hash<std::string>()(f.path);
    h = Combine(h, static_cast<size_t>(f.faceIndex));
    return Combine(h, static_cast<size_t>(f.pixelSize));
}

void TextCache::TextureDeleter::operator()(SDL_Texture* t) const {
    if (t) SDL_DestroyTexture(t);
}

void TextCache::FontDeleter::operator()(TTF_Font* f) const {
    if (f) TTF_CloseFont(f);
}

TextCache::TextCache(SDL_Renderer* renderer, size_t budgetBytes)
    : renderer_(renderer), fonts_(kMaxOpenFonts), textures_(budgetBytes) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) AssetWarnings::WarnOnce("#ttf", std::string("text cannot be drawn: ") + TTF_GetError());
}

TextCache::~TextCache() {
    Release();
    if (ttfReady_) TTF_Quit();
}

void TextCache::Release() {
    textures_.Clear();
    fonts_.Clear();
    fits_.clear();
}

void TextCache::SetRenderer(SDL_Renderer* renderer) {
    textures_.Clear();
    renderer_ = renderer;
}

TTF_Font* TextCache::OpenFont(const FontSpec& spec) {
    if (spec.pixelSize <= 0) {
        AssetWarnings::WarnOnce("#fontsize" + std::to_string(spec.pixelSize),
                                "font size " + std::to_string(spec.pixelSize) + " px is not drawable");
        return nullptr;
    }
    // SDL_ttf's point sizes are pixels at its default 72 dpi.
    TTF_Font* font = TTF_OpenFontIndex(spec.path.c_str(), spec.pixelSize, spec.faceIndex);
    if (font) {
        const std::string file = spec.path + "#" + std::to_string(spec.faceIndex);
        if (openedSet_.insert(file).second) openedFiles_.push_back(file);
    } else {
        AssetWarnings::WarnOnce(spec.path + "#" + std::to_string(spec.faceIndex),
                                "font " + spec.path + " (face " + std::to_string(spec.faceIndex) +
                                    ") cannot be opened: " + TTF_GetError() + "; using the default font");
    }
    return font;
}

TTF_Font* TextCache::FontFor(const FontSpec& spec) {
    if (!ttfReady_) return nullptr;
    if (OwnedFont* cached = fonts_.Find(spec)) {
        if (*cached) return cached->get();
    } else {
        TTF_Font* font = OpenFont(spec);
        fonts_.Insert(spec, OwnedFont(font), 1);
        if (font) return font;
    }
    const FontSpec fallback{FontSpec{}.path, 0, spec.pixelSize > 0 ? spec.pixelSize : FontSpec{}.pixelSize};
    if (fallback == spec) return nullptr;
    return FontFor(fallback);
}

const TextCache::Texture* TextCache::Acquire(const std::string& utf8, const FontSpec& font, int wrapWidthPx,
                                             TextAlign align, bool rtl) {
    if (utf8.empty() || !renderer_) return nullptr;
    TextKey key{utf8, font, wrapWidthPx > 0 ? wrapWidthPx : 0, align, rtl};
    if (OwnedTexture* hit = textures_.Find(key)) return &hit->view;

    TTF_Font* ttf = FontFor(font);
    if (!ttf) return nullptr;
    // The font is shared by every text of its spec, so its shaping settings are set per render.
    TTF_SetFontDirection(ttf, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(ttf, ScriptOf(utf8));
    TTF_SetFontWrappedAlign(ttf, WrappedAlign(align));
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(ttf, utf8.c_str(), white, static_cast<Uint32>(key.wrapWidthPx));
    if (!surface) return nullptr;  // only blanks: nothing to draw
    ++renders_;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) {
        AssetWarnings::WarnOnce("#texttexture", std::string("no texture for text: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    OwnedTexture owned{std::unique_ptr<SDL_Texture, TextureDeleter>(texture), Texture{texture, w, h}};
    return &textures_.Insert(key, std::move(owned), static_cast<size_t>(w) * h * kBytesPerPixel).view;
}

int TextCache::FitPixelSize(const std::string& utf8, const FontSpec& font, float boxW, float boxH,
                            const TextStyle& style) {
    const int full = font.pixelSize;
    if (!style.autoSize || utf8.empty() || full <= 1) return full;
    FitKey key{utf8, font, static_cast<int>(std::floor(boxW)), static_cast<int>(std::floor(boxH)), style};
    if (auto it = fits_.find(key); it != fits_.end()) return it->second;
    const int wrapWidth = style.wrap ? std::max(1, key.boxW) : 0;
    auto fits = [&](int size) {
        FontSpec face = font;
        face.pixelSize = size;
        const Texture* tex = Acquire(utf8, face, wrapWidth, style.align, style.rtl);
        return !tex || (tex->width <= key.boxW && tex->height <= key.boxH);
    };
    const int floorSize = std::clamp(style.minPixelSize, 1, full);
    int best = floorSize;
    if (fits(full)) {
        best = full;
    } else {
        // Fitting is monotonic in the size but for rounding; halve the range of candidates.
        int lo = floorSize, hi = full - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (fits(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    if (fits_.size() >= kMaxFits) fits_.clear();
    fits_.emplace(std::move(key), best);
    return best;
}

}  // namespace engine
