/*
 * Turns strings into SDL textures and remembers them, so drawing the same label again costs a
 * lookup. Acquire searches by text, font and layout settings, and on a miss lays the text out,
 * renders it to a surface and uploads that. FitPixelSize tries layouts at several sizes and keeps
 * its answers in a separate map. Both share one font store with Layout, and all three first check
 * whether asset packs have landed, which empties fonts, textures and sizes together.
 */
#include "engine/render/TextCache.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/AssetPacks.h"
#include "engine/render/AssetWarnings.h"

namespace engine {
namespace {

constexpr size_t kBytesPerPixel = 4;
constexpr size_t kMaxFits = 4096;

size_t Combine(size_t seed, size_t v) {
    return seed ^ (v + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

size_t HashFont(const FontSpec& f) {
    size_t h = std::hash<std::string>()(f.path);
    h = Combine(h, static_cast<size_t>(f.faceIndex));
    return Combine(h, static_cast<size_t>(f.pixelSize));
}

}  // namespace

size_t TextCache::TextKeyHash::operator()(const TextKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    h = Combine(h, HashFont(k.font));
    h = Combine(h, static_cast<size_t>(k.wrapWidthPx));
    h = Combine(h, static_cast<size_t>(k.align));
    h = Combine(h, static_cast<size_t>(k.maxLineAdvancePx));
    return Combine(h, k.rtl ? 1 : 0);
}

// The small style fields are packed into one number, align in the lowest two bits. A style field
// not hashed here costs at most a collision, since equality compares the whole key.
size_t TextCache::FitKeyHash::operator()(const FitKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    h = Combine(h, HashFont(k.font));
    h = Combine(h, static_cast<size_t>(k.boxW));
    h = Combine(h, static_cast<size_t>(k.boxH));
    h = Combine(h, static_cast<size_t>(k.style.align) | static_cast<size_t>(k.style.valign) << 2 |
                       static_cast<size_t>(k.style.wrap) << 4 | static_cast<size_t>(k.style.rtl) << 5 |
                       static_cast<size_t>(k.style.autoSize) << 6 | static_cast<size_t>(k.style.fitInk) << 7);
    return Combine(h, static_cast<size_t>(k.style.minPixelSize));
}

void TextCache::TextureDeleter::operator()(SDL_Texture* t) const {
    if (t) SDL_DestroyTexture(t);
}

TextCache::TextCache(SDL_Renderer* renderer, size_t budgetBytes)
    : renderer_(renderer), textures_(budgetBytes) {}

TextCache::~TextCache() {
    Release();
}

void TextCache::Release() {
    textures_.Clear();
    fonts_.Clear();
    fits_.clear();
}

// Textures belong to the renderer that made them, so they go before the switch. Fonts and fitted
// sizes do not depend on it and stay.
void TextCache::SetRenderer(SDL_Renderer* renderer) {
    textures_.Clear();
    renderer_ = renderer;
}

void TextCache::ForgetIfPacksLanded() {
    // A font that arrived with a pack may be one that failed to open before, and every text drawn
    // in its stead was drawn with the default font.
    const uint64_t landed = AssetPacks::Current().landedCount();
    if (landed == packsSeen_) return;
    packsSeen_ = landed;
    // Pointers that Acquire returned earlier are invalid after this.
    Release();
}

TextLayout TextCache::Layout(const std::string& utf8, const FontSpec& font, int wrapWidthPx, TextAlign align,
                             bool rtl, int maxLineAdvancePx) {
    ForgetIfPacksLanded();
    return TextLayout::Build(utf8, font, wrapWidthPx > 0 ? wrapWidthPx : 0, align, rtl, fonts_,
                             std::max(0, maxLineAdvancePx));
}

const TextCache::Texture* TextCache::Acquire(const std::string& utf8, const FontSpec& font, int wrapWidthPx,
                                             TextAlign align, bool rtl, int maxLineAdvancePx) {
    ForgetIfPacksLanded();
    if (utf8.empty() || !renderer_ || !fonts_.ready()) return nullptr;
    // Zero and negative limits both mean none, so they are made equal here to share one entry.
    TextKey key{utf8, font, wrapWidthPx > 0 ? wrapWidthPx : 0, align, rtl, std::max(0, maxLineAdvancePx)};
    // An entry without a texture marks a text of blanks only, stored below.
    if (OwnedTexture* hit = textures_.Find(key)) return hit->view.texture ? &hit->view : nullptr;

    if (!fonts_.Get(font)) return nullptr;
    const TextLayout layout =
        TextLayout::Build(utf8, font, key.wrapWidthPx, align, rtl, fonts_, key.maxLineAdvancePx);
    SDL_Surface* surface = layout.Render(fonts_);
    if (!surface) {
        // Only blanks: nothing to draw, and nothing to lay out again next frame.
        textures_.Insert(key, OwnedTexture{}, 1);
        return nullptr;
    }
    ++renders_;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    // The size and ink box must be read before the surface is freed.
    const int w = surface->w, h = surface->h;
    const TextLayout::InkBox ink = TextLayout::InkOf(surface);
    SDL_FreeSurface(surface);
    if (!texture) {
        AssetWarnings::WarnOnce("#texttexture", std::string("no texture for text: ") + SDL_GetError());
        // Nothing is stored on failure, so the next call tries again, though the warning is given
        // once.
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    OwnedTexture owned{std::unique_ptr<SDL_Texture, TextureDeleter>(texture), Texture{texture, w, h, ink}};
    // The cost is the pixel data: 200 x 50 counts as 40000 bytes. The pointer leads into the cache
    // and lasts only as long as the entry.
    return &textures_.Insert(key, std::move(owned), static_cast<size_t>(w) * h * kBytesPerPixel).view;
}

int TextCache::FitPixelSize(const std::string& utf8, const FontSpec& font, float boxW, float boxH,
                            const TextStyle& style) {
    ForgetIfPacksLanded();
    const int full = font.pixelSize;
    if (!style.autoSize || utf8.empty() || full <= 1 || !fonts_.ready()) return full;
    // Rounding the box down lets widths such as 100.2 and 100.9 share an entry and never counts a
    // partial pixel as room.
    FitKey key{utf8, font, static_cast<int>(std::floor(boxW)), static_cast<int>(std::floor(boxH)), style};
    if (auto it = fits_.find(key); it != fits_.end()) return it->second;
    // At least 1, because a width of 0 would turn wrapping off.
    const int wrapWidth = style.wrap ? std::max(1, key.boxW) : 0;
    auto fits = [&](int size) {
        FontSpec face = font;
        face.pixelSize = size;
        const TextLayout layout = TextLayout::Build(utf8, face, wrapWidth, style.align, style.rtl, fonts_,
                                                    style.maxLineAdvance(size));
        if (layout.width() > key.boxW) return false;
        return (style.fitInk ? layout.Ink(fonts_).height() : layout.height()) <= key.boxH;
    };
    const int floorSize = std::clamp(style.minPixelSize, 1, full);
    // Also the answer when no size fits, in which case the text overflows the box.
    int best = floorSize;
    if (fits(full)) {
        best = full;
    } else {
        // Fitting is monotonic in the size but for rounding; halve the range of candidates.
        int lo = floorSize, hi = full - 1;
        // With full 40, minimum 10 and 23 the largest that fits, this tries 24, 16, 20, 22 and 23.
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
    // Emptying the whole map at the limit keeps it bounded without tracking age; sizes are simply
    // worked out again.
    if (fits_.size() >= kMaxFits) fits_.clear();
    fits_.emplace(std::move(key), best);
    return best;
}

}  // namespace engine
