#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

// Thai is written without spaces between words; libthai's dictionary finds the words, so a line
// breaks between them and not inside one.
class ThaiWordBreaker {
public:
    // The offsets (0 < k < text.size()) before which a line may break inside a stretch of Thai;
    // empty when the dictionary is not there (the caller then breaks between syllables).
    static std::vector<size_t> Breaks(std::u32string_view thai);
    static bool available();
};

}  // namespace engine
