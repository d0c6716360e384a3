#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/math/Vec.h"
#include "engine/render/LruCache.h"
#include "engine/render/SvgWork.h"
#include "engine/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class DataFolder;

// Sprite textures for one SDL renderer. An SVG is rasterised at the size it is drawn, rounded up
// to a bucket so that a sprite drawn at a steady size is rasterised once and a sprite that grows
// slowly is not rasterised every frame; the textures are kept in an LRU bounded in bytes. PNG
// files are decoded once at their own size. A file that cannot be read or decoded is warned about
// once and reported as null, so the caller draws a placeholder.
class SpriteCache {
public:
    // A sprite file is a few kilobytes; an image of this size is not one of ours.
    static constexpr size_t kMaxFileBytes = 16u << 20;

    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    SpriteCache(SDL_Renderer* renderer, const DataFolder* data, size_t budgetBytes);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // A texture at least drawWidthPx x drawHeightPx of the whole image, or null for a broken file.
    const Texture* Acquire(const Sprite& sprite, float drawWidthPx, float drawHeightPx);

    // Frees every texture (they belong to the SDL renderer and must go before it does); the file
    // contents stay, so a new renderer can rasterise again without reading the disk.
    void ReleaseTextures();
    void SetRenderer(SDL_Renderer* renderer);

    // Raster height for a wanted height: at most about one eighth larger, a multiple of 16,
    // never above maxPx.
    static int BucketHeight(float heightPx, int maxPx);

    size_t textureCount() const { return textures_.size(); }
    size_t textureBytes() const { return textures_.cost(); }
    size_t budgetBytes() const { return textures_.budget(); }
    void SetBudgetBytes(size_t bytes) { textures_.SetBudget(bytes); }
    // What is drawn from here on is the next frame's: the last frame's textures may now go.
    void BeginFrame() { textures_.BeginFrame(); }
    uint64_t rasterisations() const { return rasterisations_; }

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
        Texture view;
    };

    Source& SourceFor(const Sprite& sprite);
    const Texture* Rasterise(const Sprite& sprite, Source& source, const Key& key);
    void MarkBroken(const Sprite& sprite, Source& source, const std::string& why);

    SDL_Renderer* renderer_;
    const DataFolder* data_;
    int maxTexturePx_ = 4096;
    std::unordered_map<std::string, Source> sources_;
    LruCache<Key, Owned, KeyHash> textures_;
    uint64_t rasterisations_ = 0;
};

}  // namespace engine
