// Content files are read from the data folder, which a damaged install or a hand-edited copy can
// fill with anything: both reading procedures, the text check and the multi-line treatment must
// take any bytes without crashing, and keep their promises.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/Main/ContentText.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using game::ContentText;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool text = ContentText::IsText(bytes);
    for (bool android : {true, false}) {
        const auto lines = ContentText::Parse(bytes, android);
        FUZZ_CHECK(lines.has_value() == text, "only text is split into lines");
        if (!lines) continue;
        for (const std::string& line : *lines) {
            FUZZ_CHECK(line.find('\n') == std::string::npos, "a line holds no LF");
            const std::string once = ContentText::MultiLineEntry(line);
            FUZZ_CHECK(ContentText::MultiLineEntry(once) == once, "the treatment is idempotent");
            FUZZ_CHECK(once.empty() || (once.front() != '"' && once.back() != '"'), "no quote at either end");
        }
        ContentText::Lines filled = *lines;
        ContentText::FillFrom(filled, {"a", "b", "c", "d", "e", "f"}, 6);
        FUZZ_CHECK(filled.size() == std::max<size_t>(lines->size(), 6),
                   "the fallback fills every needed line");
        FUZZ_CHECK(std::equal(lines->begin(), lines->end(), filled.begin()), "a file's own lines stay");
    }
    return 0;
}
