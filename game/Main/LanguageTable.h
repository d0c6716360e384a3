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

// Each language's name in itself, as its button on the language screen shows it.
inline constexpr std::array<std::string_view, 28> kLanguageOwnNames{
    "English",  "한국어",   "Español",       "हिन्दी",      "Deutsch",   "中文",
    "العربية",  "日本語",   "Русский",       "Nederlands", "Português", "Tiếng Việt",
    "Türkçe",   "Français", "Italiano",      "বাংলা",      "Polski",    "Bahasa Indonesia",
    "Čeština",  "ไทย",      "Svenska",       "Română",     "Dansk",     "Norsk",
    "Ελληνικά", "Magyar",   "Bahasa Melayu", "Українська"};

inline constexpr int kRightToLeftFontIndex = 6;

// The font index of a language name; any other text gives 0.
constexpr int FontIndexOf(std::string_view language) {
    for (size_t i = 0; i < kLanguageNames.size(); ++i) {
        if (kLanguageNames[i] == language) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace game
