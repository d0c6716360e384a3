/*
 * Three table-driven tests pin down the text helpers: decoding UTF-8 and encoding it back, naming
 * the script of a code point, and deciding whether a line may break between two neighbours. Each
 * test walks its own table and shares no state with the others, so a new rule is covered by adding
 * a row.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/UnicodeText.h"

namespace {

using engine::Script;

TEST(UnicodeText, DecodingReplacesEveryMalformedByteAndRoundTripsTheRest) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    // The first row takes one-, two-, three- and four-byte sequences through a single string. In
    // the malformed rows each bad byte becomes its own U+FFFD, so the three bytes of the surrogate
    // give three marks rather than one.
    const Case cases[] = {
        {"Hi \xd9\x85 \xe0\xa4\x95 \xf0\x9f\x9a\x97", U"Hi \u0645 \u0915 \U0001F697"},
        {"\xc0\xaf", U"\uFFFD\uFFFD"},                      // overlong slash
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"a\xe0\xa4", U"a\uFFFD\uFFFD"},                    // cut short at the end
        {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\x80x", U"\uFFFDx"},                              // a lone continuation byte
        {"", U""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::DecodeUtf8(c.bytes), c.expected) << c.bytes;
        // Replacement loses the original bytes: once C0 AF has become two U+FFFD, encoding cannot
        // give it back. Only rows without a mark, the empty string among them, are checked in both
        // directions.
        if (c.expected.find(U'\uFFFD') == std::u32string::npos) {
            EXPECT_EQ(engine::EncodeUtf8(c.expected), c.bytes);
        }
    }
}

TEST(UnicodeText, ScriptsOfTheGamesLanguages) {
    struct Case {
        char32_t c;
        Script script;
    };
    // The block a character sits in does not settle its script: the Arabic comma U+060C and the
    // danda U+0964 count as Common, while both kana rows are expected as Han.
    const Case cases[] = {
        {U'a', Script::Latin},       {U'\u1EC7', Script::Latin},      {U'\u0416', Script::Cyrillic},
        {U'\u03A9', Script::Greek},  {U'\u0628', Script::Arabic},     {U'\u0661', Script::Arabic},
        {U'\u060C', Script::Common}, {U'\u0915', Script::Devanagari}, {U'\u094D', Script::Devanagari},
        {U'\u0964', Script::Common}, {U'\u0995', Script::Bengali},    {U'\u0E01', Script::Thai},
        {U'\u0E48', Script::Thai},   {U'\uD55C', Script::Hangul},     {U'\u3042', Script::Han},
        {U'\u30A2', Script::Han},    {U'\u8F66', Script::Han},        {U'3', Script::Common},
        {U' ', Script::Common},      {U'\u3002', Script::Common},     {U'\u0301', Script::Inherited},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::ScriptOf(c.c), c.script) << static_cast<uint32_t>(c.c);
}

TEST(UnicodeText, LineBreakOpportunities) {
    struct Case {
        char32_t before, after;
        bool canBreak;
        const char* why;
    };
    // The order within a pair matters: a Thai leading vowel holds on to what follows it, a tone
    // mark to what precedes it.
    const Case cases[] = {
        {U'a', U'b', false, "inside a word"},
        {U'\u8F66', U'\u5E93', true, "between Chinese characters"},
        {U'\u3042', U'\u3002', false, "before a full stop"},
        {U'\u3042', U'\u3063', false, "before a small tsu"},
        {U'\u300C', U'\u3042', false, "after an opening bracket"},
        {U'\u0E01', U'\u0E32', false, "before Thai sara aa"},
        {U'\u0E01', U'\u0E48', false, "before a Thai tone mark"},
        {U'\u0E40', U'\u0E01', false, "after a Thai leading vowel"},
        {U'\u0E14', U'\u0E23', true, "between Thai syllables"},
        {U'\u0915', U'\u094D', false, "before a virama"},
        {U'\u094D', U'\u0937', false, "after a virama"},
        {U'-', U'b', true, "after a hyphen"},
        {U'a', U'\u0301', false, "before an accent"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::CanBreakBetween(c.before, c.after), c.canBreak) << c.why;
}

}  // namespace
