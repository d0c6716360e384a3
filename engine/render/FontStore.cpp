#include "engine/render/FontStore.h"

#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/platform/InputFile.h"
#include "engine/render/AssetWarnings.h"

namespace engine {
namespace {

// Labels use a handful of sizes per font; fitting text to its box tries a few more.
constexpr size_t kMaxOpenFonts = 48;
constexpr int kMaxPixelSize = 1024;

const std::string kNotoDir = "/usr/share/fonts/truetype/noto/";
const std::string kCjkCollection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

size_t Combine(size_t seed, size_t v) {
    return seed ^ (v + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

}  // namespace


size_t FontStore::FontKeyHash::operator()(const FontSpec& f) const {
    size_t h = std::hash<std::string>()(f.path);
    h = Combine(h, static_cast<size_t>(f.faceIndex));
    return Combine(h, static_cast<size_t>(f.pixelSize));
}

void FontStore::FontDeleter::operator()(TTF_Font* f) const {
    if (f) TTF_CloseFont(f);
}

FontStore::FontStore() : fonts_(kMaxOpenFonts) {
    ready_ = TTF_Init() == 0;
    if (!ready_) AssetWarnings::WarnOnce("#ttf", std::string("text cannot be drawn: ") + TTF_GetError());
}

FontStore::~FontStore() {
    fonts_.Clear();
    if (ready_) TTF_Quit();
}

void FontStore::Clear() {
    fonts_.Clear();
}

FontSpec FontStore::ScriptFont(Script script, int pixelSize) {
    switch (script) {
        case Script::Arabic:
            return {kNotoDir + "NotoSansArabic-Regular.ttf", 0, pixelSize};
        case Script::Hebrew:
            return {kNotoDir + "NotoSansHebrew-Regular.ttf", 0, pixelSize};
        case Script::Devanagari:
            return {kNotoDir + "NotoSansDevanagari-Regular.ttf", 0, pixelSize};
        case Script::Bengali:
            return {kNotoDir + "NotoSansBengali-Regular.ttf", 0, pixelSize};
        case Script::Thai:
            return {kNotoDir + "NotoSansThai-Regular.ttf", 0, pixelSize};
        case Script::Hangul:
            return {kCjkCollection, 1, pixelSize};
        case Script::Han:
            return {kCjkCollection, 0, pixelSize};
        default:
            return {FontSpec{}.path, 0, pixelSize};
    }
}

namespace {

// The font file as SDL_ttf reads it, or null and `error` set. Only a regular file: SDL_ttf would
// wait for ever on a FIFO with no writer, and read a device without end. The file is opened
// without blocking and checked through its own descriptor, so what is checked is what is read.
SDL_RWops* OpenFontFile(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno == ENOENT ? "no such file" : std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        error = std::string("is ") + InputFile::KindName(st.st_mode) + ", not a regular file";
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
    if (!rw) {
        error = SDL_GetError();
        std::fclose(file);
    }
    return rw;
}

}  // namespace

TTF_Font* FontStore::Open(const FontSpec& spec) {
    const std::string file = spec.path + "#" + std::to_string(spec.faceIndex);
    std::string error;
    TTF_Font* font = nullptr;
    if (SDL_RWops* rw = OpenFontFile(spec.path, error)) {
        // SDL_ttf's point sizes are pixels at its default 72 dpi. It closes the file with the font,
        // or at once when the font cannot be read.
        font = TTF_OpenFontIndexRW(rw, 1, spec.pixelSize, spec.faceIndex);
        if (!font) error = TTF_GetError();
    }
    // A damaged file can open and still have no glyph to draw, not even the one for missing
    // characters: it would leave every text blank, so the default font stands in for it too.
    int w = 0, h = 0;
    if (font && TTF_SizeUTF8(font, "A", &w, &h) != 0) {
        error = std::string("it draws no text (") + TTF_GetError() + ")";
        TTF_CloseFont(font);
        font = nullptr;
    }
    if (font) {
        if (openedSet_.insert(file).second) openedFiles_.push_back(file);
    } else {
        AssetWarnings::WarnOnce(file, "font " + spec.path + " (face " + std::to_string(spec.faceIndex) +
                                          ") cannot be opened: " + error + "; using the default font");
    }
    return font;
}

TTF_Font* FontStore::Get(const FontSpec& spec) {
    if (!ready_) return nullptr;
    if (spec.pixelSize <= 0 || spec.pixelSize > kMaxPixelSize) {
        AssetWarnings::WarnOnce("#fontsize" + std::to_string(spec.pixelSize),
                                "font size " + std::to_string(spec.pixelSize) + " px is not drawable");
        return nullptr;
    }
    if (OwnedFont* cached = fonts_.Find(spec)) {
        if (*cached) return cached->get();
    } else {
        TTF_Font* font = Open(spec);
        fonts_.Insert(spec, OwnedFont(font), 1);
        if (font) return font;
    }
    const FontSpec fallback{FontSpec{}.path, 0, spec.pixelSize};
    if (fallback == spec) return nullptr;
    return Get(fallback);
}

bool FontStore::Provides(const FontSpec& spec, char32_t c) {
    TTF_Font* font = Get(spec);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c));
}

FontSpec FontStore::Resolve(const FontSpec& primary, char32_t c, Script script) {
    if (Provides(primary, c)) return primary;
    const FontSpec own = ScriptFont(script, primary.pixelSize);
    if (own != primary && Provides(own, c)) return own;
    const FontSpec plain = ScriptFont(Script::Latin, primary.pixelSize);
    if (plain != own && plain != primary && Provides(plain, c)) return plain;
    // Nothing has it: the label's own font draws its missing-glyph box.
    return primary;
}

}  // namespace engine
