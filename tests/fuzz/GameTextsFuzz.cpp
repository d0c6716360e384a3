// Any bytes as a game texts file: the parser never crashes, and what it keeps is clean.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/Main/GameTextsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const game::GameTextsFile parsed = game::GameTextsFile::Parse(bytes);
    for (const auto& [key, text] : parsed.texts) {
        if (!game::GameTextsFile::IsValidKey(key)) std::abort();
        if (text.empty() || !game::GameTextsFile::IsValidUtf8(text)) std::abort();
        if (text.size() > game::GameTextsFile::kMaxLineBytes) std::abort();
        for (char c : text) {
            if (c == '\r' || c == '\0') std::abort();
        }
    }
    if (size > game::GameTextsFile::kMaxFileBytes && !parsed.texts.empty()) std::abort();
    return 0;
}
