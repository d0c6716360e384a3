#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

// Rasterised SVG sprites kept on disk between runs, so that a game starting again does not
// rasterise its large pictures (the menu's backdrop) anew: one file per picture and raster
// height, holding its pixels as they came out of the rasteriser.
//
// A file is read as outside input: it is taken only when its header names this format, the very
// SVG text it was made from (its length and hash) and the height asked for, its size is within
// the largest texture, its length is exactly what the header says, and its pixels' checksum
// holds. Anything else is a miss, and the picture is rasterised and written again. Files are
// written whole under a temporary name and renamed into place, so a reader never sees half a
// file, and nothing is written once the folder holds kMaxFolderBytes.
class SpriteDiskCache {
public:
    static constexpr int kMaxSidePx = 4096;
    static constexpr uintmax_t kMaxFolderBytes = 256u << 20;

    // An empty folder keeps nothing.
    explicit SpriteDiskCache(std::string folder);

    bool enabled() const { return !folder_.empty(); }
    // The picture of `svg` rasterised `height` pixels high, or null. The caller frees it.
    SDL_Surface* Load(std::string_view svg, int height) const;
    // Keeps a freshly rasterised picture (32-bit, as the rasteriser made it) for later runs;
    // failures only cost time.
    void Store(std::string_view svg, int height, SDL_Surface* picture) const;

    // A cache file's bytes checked against what it should hold; null when they do not hold it.
    static SDL_Surface* Decode(std::string_view file, std::string_view svg, int height);
    // The bytes of a cache file for this picture (for Store and for tests).
    static std::string Encode(std::string_view svg, int height, SDL_Surface* picture);

private:
    std::string PathFor(std::string_view svg, int height) const;
    std::string folder_;
};

}  // namespace engine
