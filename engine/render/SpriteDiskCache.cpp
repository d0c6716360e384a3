/*
 * Packs a rasterised picture into one self-describing file and unpacks it again. Store runs
 * Encode, while Load reads a file and passes it to Decode, which builds a new surface only after
 * every check holds. Both sides take the file name from PathFor, so the same SVG text and height
 * lead to the same file. Encode and Decode must agree on field order and widths.
 */
#include "engine/render/SpriteDiskCache.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/platform/InputFile.h"

namespace engine {
namespace {

constexpr char kMagic[8] = {'D', 'S', 'S', 'P', 'R', 'T', '2', '\n'};

// The header, little-endian fields after the magic.
struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0;
    uint64_t svgBytes = 0;
    uint64_t svgHash = 0;
    uint64_t pixelHash = 0;
};
// 44 bytes, summed field by field because sizeof(Header) may include alignment padding that the
// file does not have.
constexpr size_t kHeaderBytes = sizeof kMagic + 4 + 4 + 4 + 8 + 8 + 8;

// The layouts the rasteriser gives, kept as they are: a picture read back must be the very
// surface the rasteriser made, since the texture and its blending follow its layout.
bool KnownFormat(uint32_t format) {
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888 ||
           format == SDL_PIXELFORMAT_RGBA8888 || format == SDL_PIXELFORMAT_BGRA8888;
}

uint64_t Hash(std::string_view bytes) {
    // FNV-1a over 8-byte words, then the tail: fast enough to check megabytes at start-up.
    uint64_t h = 1469598103934665603ull;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * 1099511628211ull;
        // Multiplication carries changes only towards higher bits; this folds the high bits back
        // down so they affect the low ones too.
        h ^= h >> 29;
    }
    // 19 bytes, for example, are hashed as two words and then three single bytes.
    for (; i < bytes.size(); ++i) h = (h ^ static_cast<uint8_t>(bytes[i])) * 1099511628211ull;
    return h;
}

void Put(std::string& out, uint64_t v, int bytes) {
    // Low byte first whatever the host's order: 0x0102 in 4 bytes becomes 02 01 00 00.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Does no bounds check, so the caller must have made sure that at + bytes lies within the input.
uint64_t Get(std::string_view in, size_t at, int bytes) {
    uint64_t v = 0;
    // Going through uint8_t keeps a byte above 0x7f from sign-extending over the higher bytes.
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
    return v;
}

}  // namespace

SpriteDiskCache::SpriteDiskCache(std::string folder) : folder_(std::move(folder)) {}

std::string SpriteDiskCache::PathFor(std::string_view svg, int height) const {
    char name[64];
    // The longest name is 16 + 1 + 20 + 1 + 11 + 3 = 52 characters, which fits the buffer.
    std::snprintf(name, sizeof name, "%016llx_%zu_%d.px", static_cast<unsigned long long>(Hash(svg)), svg.size(),
                  height);
    return (std::filesystem::path(folder_) / name).string();
}

std::string SpriteDiskCache::Encode(std::string_view svg, int height, SDL_Surface* picture) {
    if (!picture || !KnownFormat(picture->format->format) || picture->w <= 0 || picture->h <= 0 ||
        picture->w > kMaxSidePx || picture->h > kMaxSidePx || picture->h != height)
        return "";
    std::string pixels;
    pixels.reserve(static_cast<size_t>(picture->w) * static_cast<size_t>(picture->h) * 4);
    // Copied row by row because pitch may exceed width * 4; the file holds the rows without
    // padding.
    for (int y = 0; y < picture->h; ++y) {
        const char* row = static_cast<const char*>(picture->pixels) + static_cast<ptrdiff_t>(y) * picture->pitch;
        pixels.append(row, static_cast<size_t>(picture->w) * 4);
    }
    std::string out(kMagic, sizeof kMagic);
    Put(out, static_cast<uint64_t>(picture->w), 4);
    Put(out, static_cast<uint64_t>(picture->h), 4);
    Put(out, picture->format->format, 4);
    Put(out, svg.size(), 8);
    Put(out, Hash(svg), 8);
    Put(out, Hash(pixels), 8);
    return out + pixels;
}

SDL_Surface* SpriteDiskCache::Decode(std::string_view file, std::string_view svg, int height) {
    if (file.size() < kHeaderBytes || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) return nullptr;
    size_t at = sizeof kMagic;
    Header h;
    // Offsets follow Encode's Put calls; the last field ends at 28 + 8 = 36 past the magic, which
    // is kHeaderBytes.
    h.width = static_cast<uint32_t>(Get(file, at, 4));
    h.height = static_cast<uint32_t>(Get(file, at + 4, 4));
    h.format = static_cast<uint32_t>(Get(file, at + 8, 4));
    h.svgBytes = Get(file, at + 12, 8);
    h.svgHash = Get(file, at + 20, 8);
    h.pixelHash = Get(file, at + 28, 8);
    // Bounding the sides first keeps the size computed below at 4096 * 4096 * 4 bytes or less, and
    // the casts to int in range.
    if (h.width == 0 || h.height == 0 || h.width > kMaxSidePx || h.height > kMaxSidePx || !KnownFormat(h.format))
        return nullptr;
    if (static_cast<int>(h.height) != height || h.svgBytes != svg.size() || h.svgHash != Hash(svg)) return nullptr;
    const size_t pixelBytes = static_cast<size_t>(h.width) * h.height * 4;
    // The exact length guarantees that the row copies below stay inside the file's bytes.
    if (file.size() != kHeaderBytes + pixelBytes) return nullptr;
    const std::string_view pixels = file.substr(kHeaderBytes);
    if (Hash(pixels) != h.pixelHash) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(h.width), static_cast<int>(h.height), 32,
                                                    h.format);
    if (!s) return nullptr;
    for (uint32_t y = 0; y < h.height; ++y)
        std::memcpy(static_cast<char*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                    pixels.data() + static_cast<size_t>(y) * h.width * 4, static_cast<size_t>(h.width) * 4);
    return s;
}

SDL_Surface* SpriteDiskCache::Load(std::string_view svg, int height) const {
    if (!enabled() || height <= 0 || height > kMaxSidePx) return nullptr;
    std::string error;
    // At most the largest picture a sprite may have, and its header.
    const size_t cap = kHeaderBytes + static_cast<size_t>(kMaxSidePx) * kMaxSidePx * 4;
    const std::optional<std::string> bytes = InputFile::Read(PathFor(svg, height), cap, error);
    if (!bytes) return nullptr;
    return Decode(*bytes, svg, height);
}

void SpriteDiskCache::Store(std::string_view svg, int height, SDL_Surface* picture) const {
    if (!enabled()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    uintmax_t used = 0;
    // A folder that could not be created or opened leaves ec set here, and the write is then given
    // up below.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) used += it->file_size(ec);
    }
    const std::string bytes = Encode(svg, height, picture);
    if (bytes.empty() || ec || used + bytes.size() > kMaxFolderBytes) return;
    const std::string path = PathFor(svg, height);
    // The process id keeps two running games from writing the same temporary file; staying in the
    // same folder keeps the rename within one file system.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a late write error shows in the stream's state before the
        // rename.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
}

}  // namespace engine
