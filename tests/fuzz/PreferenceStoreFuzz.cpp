// The preference store loading any bytes from its file. Whatever the file holds: no crash, no
// throw; a file it cannot use is moved aside byte for byte (never lost); a file it can use is
// left as it was; and the first change afterwards writes a file that parses and holds every
// value the store has.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "support/FuzzCheck.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using fuzzsupport::ReadBytes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderrEnabled(false);
    const fs::path dir = fuzzsupport::ScratchFolder("prefs");
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    const fs::path file = dir / "prefs.json";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << bytes;

    engine::PreferenceStore store(file.string());
    const fs::path aside = dir / "prefs.json.damaged";
    if (fs::exists(aside)) {
        FUZZ_CHECK(ReadBytes(aside) == bytes, "the set-aside copy is byte-exact");
        FUZZ_CHECK(!fs::exists(file), "a set-aside file is moved, not copied");
    } else {
        FUZZ_CHECK(ReadBytes(file) == bytes, "a usable file is not touched by loading");
    }

    const nlohmann::json before = store.ToJson();
    store.SetInt("fuzz_marker", 1);
    FUZZ_CHECK(store.failedWrites() == 0, "the write succeeds");
    const nlohmann::json written = nlohmann::json::parse(ReadBytes(file), nullptr, false);
    FUZZ_CHECK(written.is_object(), "the written file parses");
    FUZZ_CHECK(written == store.ToJson(), "the file holds what the store holds");
    FUZZ_CHECK(written.size() == before.size() + (before.contains("fuzz_marker") ? 0 : 1), "no value lost");

    engine::PreferenceStore reread(file.string());
    FUZZ_CHECK(reread.ToJson() == store.ToJson(), "what was written reads back the same");
    return 0;
}
