// The web build's pack manifest on any bytes: never crashes or throws; what it accepts stays in
// the game's folders and inside each pack's bytes, and names only packs it lists.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/AssetPacks.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderrEnabled(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto manifest = engine::ParsePackManifest(text, error);
    if (!manifest) {
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos, "one error line");
        return 0;
    }
    FUZZ_CHECK(manifest->packs.size() <= engine::PackLimits::kMaxPacks, "pack count capped");
    for (const auto& p : manifest->packs) {
        FUZZ_CHECK(p.size > 0 && p.size <= engine::PackLimits::kMaxPackBytes, "pack size in range");
        FUZZ_CHECK(p.sha256.size() == 64, "digest of 64 digits");
        for (const auto& f : p.files) {
            FUZZ_CHECK(engine::IsAllowedPackPath(f.path), "file stays in the game's folders");
            FUZZ_CHECK(f.path.find("/../") == std::string::npos, "no way up");
            FUZZ_CHECK(f.offset <= p.size && f.size <= p.size - f.offset, "file inside its pack");
        }
    }
    for (const auto& [key, names] : manifest->needs) {
        for (const auto& name : names) FUZZ_CHECK(manifest->Find(name) != nullptr, "needs name listed packs");
    }
    return 0;
}
