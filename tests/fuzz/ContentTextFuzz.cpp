// Content files are read from the data folder, which a damaged install or a hand-edited copy can
// fill with anything: both reading procedures, the text check and the multi-line treatment must
// take any bytes without crashing, and keep their promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/Main/ContentText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using game::ContentText;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool text = ContentText::IsText(bytes);
    for (bool android : {true, false}) {
        const auto lines = ContentText::Parse(bytes, android);
        if (lines.has_value() != text) std::abort();
        if (!lines) continue;
        for (const std::string& line : *lines) {
            if (line.find('\n') != std::string::npos) std::abort();
            const std::string once = ContentText::MultiLineEntry(line);
            if (ContentText::MultiLineEntry(once) != once) std::abort();
            if (!once.empty() && (once.front() == '"' || once.back() == '"')) std::abort();
        }
        ContentText::Lines filled = *lines;
        ContentText::FillFrom(filled, {"a", "b", "c", "d", "e", "f"}, 6);
        if (filled.size() < std::min<size_t>(6, std::max(lines->size(), size_t{6}))) std::abort();
    }
    return 0;
}
