#include "engine/render/SpriteCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/platform/DataFolder.h"
#include "engine/platform/InputFile.h"
#include "engine/render/AssetWarnings.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/SpriteDiskCache.h"

namespace engine {
namespace {

// Draws `source` into the texture `into` as it is: no blending or tint, which apply when what is
// made there is drawn. The renderer's target and the source's blend mode and tint come back when
// the scope ends.
class PlainCopyInto {
public:
    PlainCopyInto(SDL_Renderer* renderer, SDL_Texture* source, SDL_Texture* into)
        : renderer_(renderer), source_(source), target_(SDL_GetRenderTarget(renderer)) {
        SDL_GetTextureBlendMode(source, &blend_);
        SDL_GetTextureColorMod(source, &r_, &g_, &b_);
        SDL_GetTextureAlphaMod(source, &a_);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        ok_ = SDL_SetRenderTarget(renderer, into) == 0;
    }
    ~PlainCopyInto() {
        SDL_SetRenderTarget(renderer_, target_);
        SDL_SetTextureBlendMode(source_, blend_);
        SDL_SetTextureColorMod(source_, r_, g_, b_);
        SDL_SetTextureAlphaMod(source_, a_);
    }
    PlainCopyInto(const PlainCopyInto&) = delete;
    PlainCopyInto& operator=(const PlainCopyInto&) = delete;

    // Whether `into` took the drawing; `from` null copies the whole source over the whole target.
    bool Copy(const SDL_Rect* from) { return ok_ && SDL_RenderCopy(renderer_, source_, from, nullptr) == 0; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* source_;
    SDL_Texture* target_;
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
    Uint8 r_ = 255, g_ = 255, b_ = 255, a_ = 255;
    bool ok_ = false;
};

constexpr size_t kBytesPerPixel = 4;

std::string Shown(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Whether every pixel of a 32-bit picture with an alpha channel is fully opaque.
bool IsOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4) return false;
    if (f->Amask == 0) return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          static_cast<ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & f->Amask) != f->Amask) {
                opaque = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return opaque;
}

// Draws the quad q (corners 0..3, x and y in turn, the target's pixels with y down) with texture
// coordinates uv (0..1) from `texels` (texW x texH) into `out` (w x h, rows top down), as the two
// triangles 0-1-2 and 0-2-3: each pixel whose centre lies inside takes the texel under that
// centre. Pixels outside stay as they are (see-through).
void TurnInto(const std::array<double, 8>& q, const std::array<float, 8>& uv, const std::vector<uint32_t>& texels,
              int texW, int texH, std::vector<uint32_t>& out, int w, int h) {
    constexpr int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& tri : kTriangles) {
        const double ax = q[2 * tri[0]], ay = q[2 * tri[0] + 1];
        const double bx = q[2 * tri[1]], by = q[2 * tri[1] + 1];
        const double cx = q[2 * tri[2]], cy = q[2 * tri[2] + 1];
        const double area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        if (std::abs(area) < 1e-9) continue;
        const double sign = area > 0 ? 1 : -1, inv = 1 / std::abs(area);
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({ax, bx, cx}))));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({ax, bx, cx}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({ay, by, cy}))));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({ay, by, cy}))));
        // Edge functions: how far inside the edge opposite each corner a point lies.
        auto edge = [sign](double px, double py, double ex, double ey, double fx, double fy) {
            return sign * ((fx - ex) * (py - ey) - (fy - ey) * (px - ex));
        };
        const double da = sign * -(cy - by), db = sign * -(ay - cy), dc = sign * -(by - ay);  // per step in x
        const double ua = uv[2 * tri[0]] * (texW - 1) + 0.5, va = uv[2 * tri[0] + 1] * (texH - 1) + 0.5;
        const double ub = uv[2 * tri[1]] * (texW - 1) + 0.5, vb = uv[2 * tri[1] + 1] * (texH - 1) + 0.5;
        const double uc = uv[2 * tri[2]] * (texW - 1) + 0.5, vc = uv[2 * tri[2] + 1] * (texH - 1) + 0.5;
        for (int y = y0; y <= y1; ++y) {
            const double py = y + 0.5, px = x0 + 0.5;
            double wa = edge(px, py, bx, by, cx, cy), wb = edge(px, py, cx, cy, ax, ay), wc = edge(px, py, ax, ay, bx, by);
            uint32_t* row = out.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            for (int x = x0; x <= x1; ++x, wa += da, wb += db, wc += dc) {
                if (wa < 0 || wb < 0 || wc < 0) continue;
                const double u = (wa * ua + wb * ub + wc * uc) * inv, v = (wa * va + wb * vb + wc * vc) * inv;
                const int tx = std::clamp(static_cast<int>(std::floor(u)), 0, texW - 1);
                const int ty = std::clamp(static_cast<int>(std::floor(v)), 0, texH - 1);
                row[x] = texels[static_cast<size_t>(ty) * static_cast<size_t>(texW) + static_cast<size_t>(tx)];
            }
        }
    }
}

}  // namespace

SpriteCache::Copies::Copies(SpriteCache* owner) : owner(owner) {
    owner->allCopies_.push_back(this);
}

SpriteCache::Copies::~Copies() {
    while (!list.empty()) Drop(list.size() - 1);
    while (!turned.empty()) DropTurned(turned.size() - 1);
    owner->copyBytes_ -= texels.size() * kBytesPerPixel;
    owner->turnedBytes_ -= texels.size() * kBytesPerPixel;
    std::erase(owner->allCopies_, this);
}

void SpriteCache::Copies::Drop(size_t i) {
    if (list[i].texture)
        owner->copyBytes_ -= static_cast<size_t>(list[i].w) * static_cast<size_t>(list[i].h) * kBytesPerPixel;
    list.erase(list.begin() + static_cast<ptrdiff_t>(i));
}

void SpriteCache::Copies::DropTurned(size_t i) {
    if (turned[i].texture) {
        const size_t bytes =
            static_cast<size_t>(turned[i].place.w) * static_cast<size_t>(turned[i].place.h) * kBytesPerPixel;
        owner->copyBytes_ -= bytes;
        owner->turnedBytes_ -= bytes;
        --owner->turnedCount_;
    }
    // Order does not matter here: the last one takes the place of the one let go.
    if (i + 1 != turned.size()) turned[i] = std::move(turned.back());
    turned.pop_back();
}

SDL_Texture* SpriteCache::StretchedCopy(const Texture& texture, Rect src, int w, int h, uint64_t frame) {
    Copies* copies = texture.copies;
    if (!copies || !renderer_ || w <= 0 || h <= 0 || w > maxTexturePx_ || h > maxTexturePx_) return nullptr;
    Copies::Copy* found = nullptr;
    for (size_t i = copies->list.size(); i-- > 0;) {
        Copies::Copy& c = copies->list[i];
        if (c.src == src && c.w == w && c.h == h) {
            found = &c;
        } else if (frame > c.lastFrame + kCopyIdleFrames) {
            copies->Drop(i);
            found = nullptr;  // the list moved: look again below
        }
    }
    if (!found) {
        for (Copies::Copy& c : copies->list)
            if (c.src == src && c.w == w && c.h == h) found = &c;
    }
    if (!found) {
        // A sprite shown at many sizes in turn (zooming) keeps only its latest few.
        constexpr size_t kMaxSizesPerSprite = 8;
        if (copies->list.size() >= kMaxSizesPerSprite) copies->Drop(0);
        copies->list.push_back(Copies::Copy{src, w, h, frame, nullptr});
        return nullptr;
    }
    const uint64_t seen = found->lastFrame;
    found->lastFrame = frame;
    if (found->texture) return found->texture.get();
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * kBytesPerPixel;
    if (seen == frame || copyBytes_ + bytes > kCopyBudgetBytes) return nullptr;

    Uint32 format = 0;
    if (SDL_QueryTexture(texture.texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    SDL_Texture* copy = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return nullptr;
    const SDL_Rect from{src.x, src.y, src.w, src.h};
    const bool made = PlainCopyInto(renderer_, texture.texture, copy).Copy(&from);
    if (!made) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture.texture, &blend);
    SDL_SetTextureBlendMode(copy, blend);
    found->texture.reset(copy);
    copyBytes_ += bytes;
    return copy;
}

bool SpriteCache::TurnedKeyFor(const std::array<float, 8>& sdl, const std::array<float, 8>& uv, TurnedKey& key,
                               int& pixelX, int& pixelY) {
    // Past this a corner is not on any screen, and its 1/64 pixels would not fit the key.
    constexpr float kFar = 1e6f;
    for (float v : sdl)
        if (!std::isfinite(v) || std::abs(v) > kFar) return false;
    for (float v : uv)
        if (!std::isfinite(v)) return false;
    key.uv = uv;
    const long long x16 = std::llround(static_cast<double>(sdl[0]) * 16);
    const long long y16 = std::llround(static_cast<double>(sdl[1]) * 16);
    // Whole pixels rounded down, also left of and above the frame.
    const long long px = x16 >= 0 ? x16 / 16 : -((-x16 + 15) / 16);
    const long long py = y16 >= 0 ? y16 / 16 : -((-y16 + 15) / 16);
    pixelX = static_cast<int>(px);
    pixelY = static_cast<int>(py);
    key.fracX = static_cast<int32_t>(x16 - px * 16);
    key.fracY = static_cast<int32_t>(y16 - py * 16);
    for (size_t k = 1; k < 4; ++k) {
        key.edges[2 * (k - 1)] = static_cast<int32_t>(std::lround((static_cast<double>(sdl[2 * k]) - sdl[0]) * 64));
        key.edges[2 * (k - 1) + 1] =
            static_cast<int32_t>(std::lround((static_cast<double>(sdl[2 * k + 1]) - sdl[1]) * 64));
    }
    return true;
}

bool SpriteCache::ReadTexels(const Texture& texture, std::vector<uint32_t>& texels) {
    const size_t bytes = static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * kBytesPerPixel;
    if (texture.width <= 0 || texture.height <= 0 || copyBytes_ + bytes > kCopyBudgetBytes) return false;
    SDL_Texture* read =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, texture.width, texture.height);
    if (!read) return false;
    // Copied as it is, then read back while the copy is still the target.
    texels.assign(static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height), 0);
    bool made = false;
    {
        PlainCopyInto copy(renderer_, texture.texture, read);
        made = copy.Copy(nullptr) && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                          texels.data(), texture.width * 4) == 0;
    }
    SDL_DestroyTexture(read);
    if (!made) {
        texels.clear();
        return false;
    }
    copyBytes_ += bytes;
    turnedBytes_ += bytes;
    return true;
}

void SpriteCache::DropIdleTurnedCopies(uint64_t frame) {
    for (Copies* copies : allCopies_) {
        for (size_t i = copies->turned.size(); i-- > 0;)
            if (frame > copies->turned[i].lastFrame + kTurnedIdleFrames) copies->DropTurned(i);
    }
}

void SpriteCache::DropTurnedCopies() {
    for (Copies* copies : allCopies_)
        while (!copies->turned.empty()) copies->DropTurned(copies->turned.size() - 1);
}

SDL_Texture* SpriteCache::TurnedCopy(const Texture& texture, const TurnedKey& key, uint64_t frame,
                                     double frameArea, Rect& place) {
    Copies* copies = texture.copies;
    if (!copies || !renderer_) return nullptr;
    // The corners as the key has them, in the copy's pixels before its own offset.
    std::array<double, 8> q{};
    q[0] = key.fracX / 16.0;
    q[1] = key.fracY / 16.0;
    for (size_t k = 1; k < 4; ++k) {
        q[2 * k] = q[0] + key.edges[2 * (k - 1)] / 64.0;
        q[2 * k + 1] = q[1] + key.edges[2 * (k - 1) + 1] / 64.0;
    }
    double minX = q[0], maxX = q[0], minY = q[1], maxY = q[1];
    for (size_t k = 1; k < 4; ++k) {
        minX = std::min(minX, q[2 * k]);
        maxX = std::max(maxX, q[2 * k]);
        minY = std::min(minY, q[2 * k + 1]);
        maxY = std::max(maxY, q[2 * k + 1]);
    }
    const double x0 = std::floor(minX), y0 = std::floor(minY);
    const double w = std::ceil(maxX) - x0, h = std::ceil(maxY) - y0;
    // A picture seen from close up is cheaper drawn cut to the frame than copied whole.
    if (!(w >= 1 && h >= 1) || w > maxTexturePx_ || h > maxTexturePx_ || w * h > frameArea) return nullptr;

    Copies::Turned* found = nullptr;
    for (size_t i = copies->turned.size(); i-- > 0;) {
        if (copies->turned[i].key == key) {
            found = &copies->turned[i];
            break;
        }
    }
    if (found) {
        found->lastFrame = frame;
        place = found->place;
        return found->texture.get();
    }
    // Past the cap, the key drawn longest ago goes (DropIdleTurnedCopies lets go of the others).
    if (copies->turned.size() >= kMaxTurnedPerSprite) {
        size_t oldest = 0;
        for (size_t i = 1; i < copies->turned.size(); ++i)
            if (copies->turned[i].lastFrame < copies->turned[oldest].lastFrame) oldest = i;
        copies->DropTurned(oldest);
    }
    place = Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(w), static_cast<int>(h)};
    const size_t bytes = static_cast<size_t>(place.w) * static_cast<size_t>(place.h) * kBytesPerPixel;
    if (copyBytes_ + bytes > kCopyBudgetBytes) return nullptr;

    // The texture's pixels, read back once: turned here, a pixel costs a small part of what
    // SDL's software triangles take.
    if (copies->texels.empty() && !ReadTexels(texture, copies->texels)) return nullptr;
    std::vector<uint32_t> turned(static_cast<size_t>(place.w) * static_cast<size_t>(place.h), 0);
    std::array<double, 8> local{};
    for (size_t k = 0; k < 4; ++k) {
        local[2 * k] = q[2 * k] - x0;
        local[2 * k + 1] = q[2 * k + 1] - y0;
    }
    TurnInto(local, key.uv, copies->texels, texture.width, texture.height, turned, place.w, place.h);
    SDL_Texture* copy =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, place.w, place.h);
    if (!copy) return nullptr;
    if (SDL_UpdateTexture(copy, nullptr, turned.data(), place.w * 4) != 0) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    copies->turned.push_back(Copies::Turned{key, place, frame, nullptr});
    copies->turned.back().texture.reset(copy);
    copyBytes_ += bytes;
    turnedBytes_ += bytes;
    ++turnedCount_;
    return copy;
}

void SpriteCache::TextureDeleter::operator()(SDL_Texture* t) const {
    if (t) SDL_DestroyTexture(t);
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, const DataFolder* data, size_t budgetBytes)
    : renderer_(nullptr), data_(data), textures_(budgetBytes) {
    SetRenderer(renderer);
}

SpriteCache::~SpriteCache() {
    ReleaseTextures();
}

void SpriteCache::ReleaseTextures() {
    textures_.Clear();
}

void SpriteCache::KeepOnlyFrame(uint64_t frame) {
    textures_.KeepOnlyThisFrame();
    textures_.ForEach([frame](Owned& owned) {
        Copies& copies = *owned.copies;
        for (size_t i = copies.list.size(); i-- > 0;)
            if (copies.list[i].lastFrame != frame) copies.Drop(i);
    });
}

void SpriteCache::SetRenderer(SDL_Renderer* renderer) {
    ReleaseTextures();
    renderer_ = renderer;
    maxTexturePx_ = 4096;
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        // Zero means unlimited (the software renderer); memory still wants a cap.
        if (info.max_texture_height > 0) maxTexturePx_ = std::min(maxTexturePx_, info.max_texture_height);
        if (info.max_texture_width > 0) maxTexturePx_ = std::min(maxTexturePx_, info.max_texture_width);
    }
}

int SpriteCache::BucketHeight(float heightPx, int maxPx) {
    int h = static_cast<int>(std::ceil(std::max(1.0f, heightPx)));
    int pow2 = 1;
    while (pow2 < h && pow2 < (1 << 30)) pow2 <<= 1;
    const int step = std::max(16, pow2 / 16);
    const int bucket = (h + step - 1) / step * step;
    return std::max(1, std::min(bucket, maxPx));
}

void SpriteCache::MarkBroken(const Sprite& sprite, Source& source, const std::string& why) {
    source.broken = true;
    source.bytes.clear();
    AssetWarnings::WarnOnce(source.warnKey, "sprite \"" + sprite.name + "\" (" + sprite.path + "): " + why +
                                                "; drawing a placeholder");
}

SpriteCache::Source& SpriteCache::SourceFor(const Sprite& sprite) {
    auto [it, inserted] = sources_.try_emplace(sprite.path);
    Source& source = it->second;
    if (!inserted) return source;

    source.aspect = sprite.aspect > 0 ? sprite.aspect : 1.0f;
    source.warnKey = sprite.path;
    if (sprite.path.empty()) {
        MarkBroken(sprite, source, "no file given");
        return source;
    }
    std::string location = sprite.path;
    if (data_) {
        std::optional<std::string> resolved = data_->Resolve(sprite.path);
        if (!resolved) {
            // The data folder has already said why it refused the path.
            AssetWarnings::WarnOnce(source.warnKey,
                                    "sprite \"" + sprite.name + "\" cannot be drawn; drawing a placeholder");
            source.broken = true;
            return source;
        }
        location = *resolved;
    }
    source.warnKey = location;
    std::string error;
    std::optional<std::string> bytes = InputFile::Read(location, kMaxFileBytes, error);
    if (!bytes) {
        MarkBroken(sprite, source, "cannot read " + location + ": " + error);
        return source;
    }
    source.bytes = std::move(*bytes);
    source.svg = ImageHeader::LooksLikeSvg(source.bytes);
    std::optional<Vec2> size = ImageHeader::Size(source.bytes);
    if (!size) {
        MarkBroken(sprite, source, location + " is neither a sized SVG nor a PNG");
        return source;
    }
    source.aspect = size->x / size->y;
    source.size = *size;
    if (source.svg) {
        // What does not depend on the size it is drawn at is refused at once.
        source.work = SvgWork::Scan(source.bytes);
        if (std::optional<std::string> refused = source.work.Refusal(1, 1)) MarkBroken(sprite, source, *refused);
    }
    return source;
}

const SpriteCache::Texture* SpriteCache::Acquire(const Sprite& sprite, float drawWidthPx,
                                                 float drawHeightPx) {
    if (!renderer_) return nullptr;
    Source& source = SourceFor(sprite);
    if (source.broken) return nullptr;

    // Past the renderer's largest texture SDL fails or crashes; past a sensible size a single
    // sprite would take hundreds of megabytes. A PNG is decoded at its own size, so its header
    // decides; an SVG is rasterised to fit, unless its shape leaves no pixel on one side.
    if (!source.svg && (source.size.x > maxTexturePx_ || source.size.y > maxTexturePx_)) {
        MarkBroken(sprite, source,
                   "is " + std::to_string(static_cast<long long>(source.size.x)) + "x" +
                       std::to_string(static_cast<long long>(source.size.y)) + " pixels, more than the " +
                       std::to_string(maxTexturePx_) + "x" + std::to_string(maxTexturePx_) +
                       " a sprite may be");
        return nullptr;
    }
    if (source.svg && (source.aspect > maxTexturePx_ || source.aspect < 1.0f / maxTexturePx_)) {
        MarkBroken(sprite, source,
                   "is " + Shown(source.size.x) + " by " + Shown(source.size.y) +
                       ", a shape no texture of at most " + std::to_string(maxTexturePx_) +
                       " pixels a side can hold");
        return nullptr;
    }

    Key key{sprite.path, 0};
    if (source.svg) {
        // Tall enough for both edges: a sprite stretched wider than its aspect needs more rows.
        float wantedHeight = std::max(drawHeightPx, drawWidthPx / source.aspect);
        // Very wide images are limited by their width.
        const float maxHeight = std::max(1.0f, std::floor(maxTexturePx_ / std::max(1.0f, source.aspect)));
        wantedHeight = std::min(wantedHeight, maxHeight);
        key.bucket = BucketHeight(wantedHeight, static_cast<int>(maxHeight));
    }
    if (Owned* hit = textures_.Find(key)) return &hit->view;
    return Rasterise(sprite, source, key);
}

const SpriteCache::Texture* SpriteCache::Rasterise(const Sprite& sprite, Source& source, const Key& key) {
    if (source.svg) {
        const double height = key.bucket;
        if (std::optional<std::string> refused = source.work.Refusal(height * source.aspect, height)) {
            MarkBroken(sprite, source, *refused);
            return nullptr;
        }
    }
    // A picture rasterised by an earlier run at this height is read back instead.
    SDL_Surface* surface = source.svg && disk_ ? disk_->Load(source.bytes, key.bucket) : nullptr;
    if (surface) {
        ++diskLoads_;
    } else {
        SDL_RWops* rw = SDL_RWFromConstMem(source.bytes.data(), static_cast<int>(source.bytes.size()));
        surface = source.svg ? IMG_LoadSizedSVG_RW(rw, 0, key.bucket) : IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
        if (surface && source.svg && disk_ && surface->h == key.bucket && surface->w <= maxTexturePx_)
            disk_->Store(source.bytes, key.bucket, surface);
    }
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        if (surface) SDL_FreeSurface(surface);
        MarkBroken(sprite, source, std::string("cannot be decoded: ") + SDL_GetError());
        return nullptr;
    }
    ++rasterisations_;
    // The rasteriser reads the picture's shape itself and may disagree with the header that sized
    // the request (a damaged height): past the largest texture it is refused like any oversized
    // picture, not tried again on every draw.
    if (surface->w > maxTexturePx_ || surface->h > maxTexturePx_) {
        const std::string size = std::to_string(surface->w) + "x" + std::to_string(surface->h);
        SDL_FreeSurface(surface);
        MarkBroken(sprite, source,
                   "comes out " + size + " pixels, more than the " + std::to_string(maxTexturePx_) + "x" +
                       std::to_string(maxTexturePx_) + " a sprite may be");
        return nullptr;
    }
    const bool opaque = IsOpaque(surface);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) {
        // Not the file's fault (out of texture memory); try again on a later draw.
        AssetWarnings::WarnOnce(source.warnKey + "#texture",
                                "sprite \"" + sprite.name + "\": no texture of " + std::to_string(w) + "x" +
                                    std::to_string(h) + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    Owned owned{std::unique_ptr<SDL_Texture, TextureDeleter>(texture), std::make_unique<Copies>(this),
                Texture{texture, w, h, opaque, nullptr}};
    owned.view.copies = owned.copies.get();
    Owned& stored = textures_.Insert(key, std::move(owned), static_cast<size_t>(w) * h * kBytesPerPixel);
    return &stored.view;
}

}  // namespace engine
