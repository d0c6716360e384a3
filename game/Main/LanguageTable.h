#pragma once

#include <array>
#include <string_view>

namespace game {

// The 28 languages, in the order of the language screen's buttons; the index is also the font
// index. Names are compared exactly ("Indonesian" is the only capitalised one).
inline constexpr std::array<std::string_view, 28> kLanguageNames{
    "english",  "korean",  "spanish",   "hindi",      "deutsch",    "chinese", "arabic",
    "japanese", "russian", "dutch",     "portuguese", "vietnamese", "turkish", "french",
    "italiano", "bengali", "polish",    "Indonesian", "czech",      "thai",    "swedish",
    "romanian", "danish",  "norwegian", "greek",      "hungarian",  "malay",   "ukrainian"};

inline constexpr int kRightToLeftFontIndex = 6;

// The font index of a language name; any other text gives 0.
constexpr int FontIndexOf(std::string_view language) {
    for (size_t i = 0; i < kLanguageNames.size(); ++i) {
        if (kLanguageNames[i] == language) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace game
