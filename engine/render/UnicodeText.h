#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The scripts text layout tells apart: each gets its own font run and shaping rules. Common
// (spaces, digits, punctuation) and Inherited (combining marks) take the script of the letters
// around them.
enum class Script : uint8_t {
    Common,
    Inherited,
    Latin,
    Greek,
    Cyrillic,
    Hebrew,
    Arabic,
    Devanagari,
    Bengali,
    Thai,
    Hangul,
    Han,  // Chinese characters and the Japanese kana, which shape and break alike
};

// Code points of UTF-8 text; a byte that does not start a well-formed sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
std::string EncodeUtf8(char32_t c);

Script ScriptOf(char32_t c);
// The ISO 15924 tag HarfBuzz shapes a script by ("Zyyy" for Common).
const char* ScriptTag(Script script);
// A mark that belongs to the letter before it (accents, vowel signs, viramas, joiners): never a
// place to break a line or change fonts.
bool IsCombining(char32_t c);
bool IsSpace(char32_t c);
// Whether a line may break between `before` and `after` (when `before` is not a space; after a
// space a break is always allowed). Covers words, the character-by-character breaking of Chinese
// and Japanese with their punctuation rules, and Thai, whose words have no spaces between them.
bool CanBreakBetween(char32_t before, char32_t after);
// Whether a line may break between two code points at all: not inside a letter with its marks,
// nor after a virama that joins two consonants. For words longer than a line.
bool IsClusterBoundary(char32_t before, char32_t after);

}  // namespace engine
