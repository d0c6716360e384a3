#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/LruCache.h"
#include "engine/render/SvgWork.h"
#include "engine/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class DataFolder;
class SpriteDiskCache;

// Sprite textures for one SDL renderer. An SVG is rasterised at the size it is drawn, rounded up
// to a bucket so that a sprite drawn at a steady size is rasterised once and a sprite that grows
// slowly is not rasterised every frame; the textures are kept in an LRU bounded in bytes. PNG
// files are decoded once at their own size. A file that cannot be read or decoded is warned about
// once and reported as null, so the caller draws a placeholder.
class SpriteCache {
public:
    // A sprite file is a few kilobytes; an image of this size is not one of ours.
    static constexpr size_t kMaxFileBytes = 16u << 20;

    struct Copies;
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        // Every pixel fully opaque: drawn untinted it needs no blending.
        bool opaque = false;
        Copies* copies = nullptr;  // stretched copies of it (StretchedCopy), gone with it
    };
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Rect&) const = default;
    };

    SpriteCache(SDL_Renderer* renderer, const DataFolder* data, size_t budgetBytes);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // A texture at least drawWidthPx x drawHeightPx of the whole image, or null for a broken file.
    const Texture* Acquire(const Sprite& sprite, float drawWidthPx, float drawHeightPx);

    // The part `src` of `texture` stretched to exactly w x h the way SDL's software renderer
    // stretches a copy (linear, into a picture of that size, then copied 1:1), for a renderer
    // that would otherwise stretch it anew on every draw: the same pixels, once. Null (draw it
    // stretched) the first frame it is asked for at a size, since a size that changes every
    // frame is not worth keeping, and when the copies' budget is spent. `frame` is the
    // renderer's frame count; copies not drawn for a while are let go.
    SDL_Texture* StretchedCopy(const Texture& texture, Rect src, int w, int h, uint64_t frame);
    size_t stretchedCopyBytes() const { return copyBytes_ - turnedBytes_; }

    // A sprite drawn turned (or mirrored, or sheared) goes through the software renderer's
    // triangle code, which costs many times a plain copy per pixel. Where the same picture is
    // drawn at the same size and angle frame after frame (a course while the view only slides),
    // it is drawn once into a texture of its bounds on screen and copied from there.
    //
    // A draw is named by where its corners lie against corner 0's pixel: the corners to 1/64 of
    // a pixel, corner 0 within its pixel to 1/16, so that the same sprite moved by whole pixels
    // names the same copy and the rounding cannot show.
    struct TurnedKey {
        std::array<float, 8> uv{};        // the texture coordinates of the four corners
        std::array<int32_t, 6> edges{};   // corners 1..3 less corner 0, in 1/64 pixel
        int32_t fracX = 0, fracY = 0;     // corner 0 within its pixel, in 1/16 pixel
        bool operator==(const TurnedKey&) const = default;
    };
    // The key of a draw with corners `sdl` (SDL's pixels, y down) and texture coordinates `uv`,
    // and the pixel that holds corner 0; false for corners that are no number or lie too far out.
    static bool TurnedKeyFor(const std::array<float, 8>& sdl, const std::array<float, 8>& uv, TurnedKey& key,
                             int& pixelX, int& pixelY);
    // The copy for `key` and where it goes: `place` is its rectangle, offset from corner 0's
    // pixel. A key is turned the first time it is drawn (which costs what the software renderer's
    // own turned draw costs: that too turns it into a picture of its bounds first), so that a
    // sprite looks the same whether or not its copy was there. Null (draw it directly) for a copy
    // larger than the frame (`frameArea` pixels) and when the copies' budget is spent. A sprite keeps
    // at most kMaxTurnedPerSprite keys.
    SDL_Texture* TurnedCopy(const Texture& texture, const TurnedKey& key, uint64_t frame, double frameArea,
                            Rect& place);
    size_t turnedCopyBytes() const { return turnedBytes_; }
    size_t turnedCopyCount() const { return turnedCount_; }
    // Lets every turned copy go (the frame changed size: none of them will be drawn again).
    void DropTurnedCopies();
    // Lets go of the turned copies not drawn in the last kTurnedIdleFrames frames: while the
    // view turns, every frame's are new and none is drawn again.
    void DropIdleTurnedCopies(uint64_t frame);

    // Frees every texture (they belong to the SDL renderer and must go before it does); the file
    // contents stay, so a new renderer can rasterise again without reading the disk.
    void ReleaseTextures();
    void SetRenderer(SDL_Renderer* renderer);
    // Where rasterised SVGs are kept between runs; null keeps none.
    void SetDiskCache(const SpriteDiskCache* cache) { disk_ = cache; }

    // Raster height for a wanted height: at most about one eighth larger, a multiple of 16,
    // never above maxPx.
    static int BucketHeight(float heightPx, int maxPx);

    size_t textureCount() const { return textures_.size(); }
    size_t textureBytes() const { return textures_.cost(); }
    size_t budgetBytes() const { return textures_.budget(); }
    void SetBudgetBytes(size_t bytes) { textures_.SetBudget(bytes); }
    // What is drawn from here on is the next frame's: the last frame's textures may now go.
    void BeginFrame() { textures_.BeginFrame(); }
    // A change of screen: the next frame's new textures take the place of those it does not use
    // (LruCache::ForgetOldOnInsert).
    void ScreenChanged() { textures_.ForgetOldOnInsert(); }
    // Lets go of every texture and stretched copy the frame numbered `frame` (the last drawn)
    // did not use; the files stay read, so what comes back is rasterised without the disk.
    void KeepOnlyFrame(uint64_t frame);
    uint64_t rasterisations() const { return rasterisations_; }
    // Of those, pictures read back from the disk cache instead of rasterised.
    uint64_t diskLoads() const { return diskLoads_; }

private:
    struct Source {
        std::string warnKey;  // the file's location once known: one warning per file
        std::string bytes;
        bool svg = false;
        bool broken = false;
        float aspect = 1.0f;
        Vec2 size{1, 1};  // from the header: pixels for a PNG, the SVG's own units
        SvgWork work;     // what rasterising the SVG asks, read once with the file
    };
    struct Key {
        std::string path;
        int bucket = 0;  // 0 for images used at their own size
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<std::string>()(k.path) ^ (static_cast<size_t>(k.bucket) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct TextureDeleter {
        void operator()(SDL_Texture* t) const;
    };
    struct Owned {
        std::unique_ptr<SDL_Texture, TextureDeleter> texture;
        std::unique_ptr<Copies> copies;
        Texture view;
    };

    Source& SourceFor(const Sprite& sprite);
    bool ReadTexels(const Texture& texture, std::vector<uint32_t>& texels);
    const Texture* Rasterise(const Sprite& sprite, Source& source, const Key& key);
    void MarkBroken(const Sprite& sprite, Source& source, const std::string& why);

    SDL_Renderer* renderer_;
    const DataFolder* data_;
    int maxTexturePx_ = 4096;
    std::unordered_map<std::string, Source> sources_;
    std::vector<Copies*> allCopies_;  // of every live texture, to drop turned copies
    LruCache<Key, Owned, KeyHash> textures_;
    uint64_t rasterisations_ = 0;
    size_t copyBytes_ = 0;    // stretched and turned copies
    size_t turnedBytes_ = 0;  // of those, turned ones
    size_t turnedCount_ = 0;
    const SpriteDiskCache* disk_ = nullptr;
    uint64_t diskLoads_ = 0;

public:
    static constexpr size_t kCopyBudgetBytes = 64u << 20;
    static constexpr uint64_t kCopyIdleFrames = 300;
    // Every piece of a curved kerb is one key of the same sprite.
    static constexpr size_t kMaxTurnedPerSprite = 128;
    static constexpr uint64_t kTurnedIdleFrames = 4;
    struct Copies {
        struct Copy {
            Rect src;
            int w = 0, h = 0;
            uint64_t lastFrame = 0;
            std::unique_ptr<SDL_Texture, TextureDeleter> texture;  // null: seen once, not made
        };
        struct Turned {
            TurnedKey key;
            Rect place;
            uint64_t lastFrame = 0;
            std::unique_ptr<SDL_Texture, TextureDeleter> texture;
        };
        explicit Copies(SpriteCache* owner);
        ~Copies();
        Copies(const Copies&) = delete;
        Copies& operator=(const Copies&) = delete;
        void Drop(size_t i);
        void DropTurned(size_t i);
        std::vector<Copy> list;
        std::vector<Turned> turned;
        // The texture's own pixels, read back once for turning it (ARGB8888, rows top down).
        std::vector<uint32_t> texels;
        SpriteCache* owner;
    };
};

}  // namespace engine
