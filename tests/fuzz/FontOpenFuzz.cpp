// The font opener on a font file of any bytes: the first two bytes choose the face and the size,
// the rest is the file. Whatever it holds: no crash, and text can still be measured, in the
// font when it opens or in the default font standing in for it, with one line about it.
#include <SDL2/SDL_ttf.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/FontStore.h"
#include "support/FuzzCheck.h"

namespace {

namespace fs = std::filesystem;

// The target's own folder, removed when the process ends.
struct ScratchDir {
    fs::path path = fs::temp_directory_path() / ("ds_fuzz_font_" + std::to_string(::getpid()));
    ScratchDir() { fs::create_directories(path); }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& Dir() {
    static const ScratchDir dir;
    return dir.path;
}

}  // namespace

// SDL keeps its error text in thread storage made on the first error, which the leak checker
// cannot see: made here once, before any input runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SDL_SetError("ready");
    SDL_ClearError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderrEnabled(false);
    if (size < 2) return 0;
    const int face = data[0] % 4;
    const int pixels = 4 + data[1] % 60;
    const fs::path file = Dir() / "font.ttf";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));

    engine::FontStore store;
    FUZZ_CHECK(store.ready(), "SDL_ttf starts");
    const engine::FontSpec spec{file.string(), face, pixels};
    TTF_Font* font = store.Get(spec);
    FUZZ_CHECK(font != nullptr, "the font, or the default one in its place");
    int w = 0, h = 0;
    FUZZ_CHECK(TTF_SizeUTF8(font, "A", &w, &h) == 0, "a font that is kept draws text");
    if (TTF_SizeUTF8(font, "Drive \xC3\xA9 123", &w, &h) == 0) FUZZ_CHECK(w >= 0 && h >= 0, "a size is not negative");
    (void)store.Provides(spec, U'A');
    FUZZ_CHECK(store.Get(spec) == font, "asked again, the same font");
    return 0;
}
