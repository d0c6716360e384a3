// Path resolution in the data folder on any relative path (as scripts, courses and content files
// name their files): never a crash or a throw; an accepted path lies inside the folder's real
// location, after every link, and is not the folder itself; a refused one is said in one line;
// reading follows the same rule, so nothing outside the folder is ever opened.
//
// The folder holds files, a subfolder, a link inside it and links leading out of it (to a file,
// to a folder and to the root's parent), so that ".." and links meet in every order.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "support/FuzzCheck.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
    fs::path base = fuzzsupport::ScratchFolder("data");
    fs::path root = base / "data";
    fs::path realRoot;
    Scratch() {
        fs::create_directories(root / "sprites" / "deep");
        fs::create_directories(base / "outside");
        std::ofstream(root / "a.txt") << "inside";
        std::ofstream(root / "sprites" / "car.svg") << "<svg/>";
        std::ofstream(root / "sprites" / "deep" / "x.json") << "{}";
        std::ofstream(base / "outside" / "secret.txt") << "outside";
        std::ofstream(base / "beside.txt") << "outside";
        fs::create_symlink("sprites/car.svg", root / "car_link.svg");
        fs::create_symlink("../outside/secret.txt", root / "secret_link.txt");
        fs::create_symlink(base / "outside", root / "out_dir");
        fs::create_symlink("..", root / "up");
        fs::create_symlink("deep/../../a.txt", root / "sprites" / "twisty");
        realRoot = fs::canonical(root);
    }
};

const Scratch& Folder() {
    static const Scratch scratch;
    return scratch;
}

bool Within(const fs::path& inner, const fs::path& outer) {
    auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return o == outer.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderrEnabled(false);
    static int warnings = 0;
    static const int sink = engine::Log::AddSink([](engine::Log::Level level, std::string_view) {
        if (level == engine::Log::Level::Warning) ++warnings;
    });
    (void)sink;
    const Scratch& scratch = Folder();
    const engine::DataFolder folder(scratch.root.string());
    const std::string_view path(reinterpret_cast<const char*>(data), size);

    warnings = 0;
    const std::optional<std::string> resolved = folder.Resolve(path);
    if (resolved) {
        FUZZ_CHECK(warnings == 0, "an accepted path is not a warning");
        const fs::path real = fs::weakly_canonical(*resolved);
        FUZZ_CHECK(Within(real, scratch.realRoot), "an accepted path lies inside the data folder");
        FUZZ_CHECK(real != scratch.realRoot, "an accepted path names a file, not the folder");
        FUZZ_CHECK(path.find('\0') == std::string_view::npos, "a NUL byte is refused");
    } else {
        FUZZ_CHECK(warnings == 1, "a refused path is said in one line");
    }

    warnings = 0;
    const std::optional<std::string> bytes = folder.ReadAllBytes(path, 1024);
    if (bytes) {
        FUZZ_CHECK(resolved.has_value(), "only an accepted path is read");
        FUZZ_CHECK(*bytes != "outside", "nothing outside the data folder is read");
        FUZZ_CHECK(warnings == 0, "a read that succeeds says nothing");
    } else {
        FUZZ_CHECK(warnings == 1, "a failed read is said in one line");
    }
    return 0;
}
