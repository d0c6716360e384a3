/*
 * Converts between UTF-8 and code points, and sorts code points by fixed ranges into scripts,
 * marks and places where a line may break. The functions keep no state and judge one character or
 * one pair of neighbours at a time. They lean on each other: ScriptOf asks IsCombining first, and
 * CanBreakBetween uses IsClusterBoundary and ScriptOf, so a range changed in IsCombining also
 * shifts scripts and line breaks.
 */
#include "engine/render/UnicodeText.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool In(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}

bool IsThai(char32_t c) {
    return In(c, 0x0E00, 0x0E7F);
}
// Thai vowels written before the consonant they follow in speech.
bool IsThaiLeadingVowel(char32_t c) {
    return In(c, 0x0E40, 0x0E44);
}
// Thai signs that end a syllable on the line: sara a, sara aa, sara am, lakkhangyao, maiyamok.
bool IsThaiTrailing(char32_t c) {
    return c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45 || c == 0x0E46;
}

// ScriptOf calls most ideographic punctuation and fullwidth forms Common, so their blocks are
// added here. Hangul syllables are not included, which leaves Korean to break at spaces.
bool IsCjk(char32_t c) {
    const Script s = ScriptOf(c);
    return s == Script::Han || In(c, 0x3000, 0x303F) || In(c, 0xFF00, 0xFFEF);
}

// Characters that may not begin a line in Chinese and Japanese text.
bool NoBreakBefore(char32_t c) {
    switch (c) {
        case U'、':
        case U'。':
        case U'，':
        case U'．':
        case U'・':
        case U'：':
        case U'；':
        case U'？':
        case U'！':
        case U'ー':
        case U'）':
        case U'」':
        case U'』':
        case U'】':
        case U'〉':
        case U'》':
        case U'〕':
        case U'］':
        case U'｝':
        case U'〜':
        case U'…':
        case U'々':
        case U'ゝ':
        case U'ゞ':
        case U'ヽ':
        case U'ヾ':
        case U'ぁ':
        case U'ぃ':
        case U'ぅ':
        case U'ぇ':
        case U'ぉ':
        case U'っ':
        case U'ゃ':
        case U'ゅ':
        case U'ょ':
        case U'ゎ':
        case U'ァ':
        case U'ィ':
        case U'ゥ':
        case U'ェ':
        case U'ォ':
        case U'ッ':
        case U'ャ':
        case U'ュ':
        case U'ョ':
        case U'ヮ':
        case U'ヵ':
        case U'ヶ':
        // ASCII marks count too, because CanBreakBetween asks whenever either neighbour is CJK, as
        // with a kanji followed by a plain comma.
        case U',':
        case U'.':
        case U';':
        case U':':
        case U'!':
        case U'?':
        case U')':
        case U']':
        case U'}':
        case U'%':
            return true;
        default:
            return false;
    }
}

// Characters that may not end a line.
bool NoBreakAfter(char32_t c) {
    switch (c) {
        case U'（':
        case U'「':
        case U'『':
        case U'【':
        case U'〈':
        case U'《':
        case U'〔':
        case U'［':
        case U'｛':
        case U'(':
        case U'[':
        case U'{':
        // A straight quote looks the same at both ends of a quotation; here it is treated as an
        // opening one.
        case U'"':
        case U'\'':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if ((c >> 5) == 0x6) {
            // The lead byte gives the length and the top bits. C3 A9 starts with 3, and the loop
            // below makes (3 << 6) | 0x29 = 0xE9.
            len = 2;
            cp = c & 0x1Fu;
            // The smallest value that needs this length; C0 80 decodes to 0, which is below 0x80,
            // and is refused.
            min = 0x80;
        } else if ((c >> 4) == 0xE) {
            len = 3;
            cp = c & 0x0Fu;
            min = 0x800;
        } else if ((c >> 3) == 0x1E) {
            len = 4;
            cp = c & 0x07u;
            min = 0x10000;
        }
        // A stray continuation byte leaves len at 0 and fails here. The size test must come before
        // the loop, which reads s[i + k].
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Overlong forms, surrogates and values past Unicode are not characters.
        if (ok && (cp < min || cp > 0x10FFFF || In(cp, 0xD800, 0xDFFF))) ok = false;
        if (ok) {
            out.push_back(cp);
            i += len;
        } else {
            out.push_back(kReplacement);
            // Only one byte is skipped, so a good character after a broken lead survives: C3 41
            // gives U+FFFD and then 'A'. A sequence cut short gives one U+FFFD for each of its
            // bytes.
            ++i;
        }
    }
    return out;
}

// The value is not checked, so the caller must pass a real code point; a surrogate would come out
// as three bytes that DecodeUtf8 refuses.
std::string EncodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC splits into 2, 0x02 and 0x2C, giving E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out += EncodeUtf8(c);
    return out;
}

Script ScriptOf(char32_t c) {
    if (c < 0x80) {
        return (In(c, 'A', 'Z') || In(c, 'a', 'z')) ? Script::Latin : Script::Common;
    }
    // This must precede the script ranges, which would otherwise claim marks such as the Hebrew
    // points. Marks in the Indic, Thai and main Arabic ranges are let through, so they keep their
    // own script or meet the Common exceptions below.
    if (IsCombining(c) && !In(c, 0x0900, 0x0DFF) && !In(c, 0x0E00, 0x0E7F) && !In(c, 0x0610, 0x06FF))
        return Script::Inherited;
    if (In(c, 0x00C0, 0x024F) && c != 0xD7 && c != 0xF7) return Script::Latin;
    if (In(c, 0x0250, 0x02AF) || In(c, 0x1E00, 0x1EFF) || In(c, 0x2C60, 0x2C7F) || In(c, 0xA720, 0xA7FF))
        return Script::Latin;
    if (In(c, 0x0370, 0x03FF) || In(c, 0x1F00, 0x1FFF)) return Script::Greek;
    if (In(c, 0x0400, 0x052F) || In(c, 0x2DE0, 0x2DFF) || In(c, 0xA640, 0xA69F)) return Script::Cyrillic;
    if (In(c, 0x0590, 0x05FF) || In(c, 0xFB1D, 0xFB4F)) return Script::Hebrew;
    // These lie inside the Arabic block, so they have to be picked out before its range is tested.
    if (c == 0x060C || c == 0x061B || c == 0x061F || c == 0x0640) return Script::Common;
    if (In(c, 0x0600, 0x06FF) || In(c, 0x0750, 0x077F) || In(c, 0x08A0, 0x08FF) || In(c, 0xFB50, 0xFDFF) ||
        In(c, 0xFE70, 0xFEFF))
        return Script::Arabic;
    if (c == 0x0964 || c == 0x0965) return Script::Common;  // dandas, shared by the Indic scripts
    if (In(c, 0x0900, 0x097F) || In(c, 0xA8E0, 0xA8FF)) return Script::Devanagari;
    if (In(c, 0x0980, 0x09FF)) return Script::Bengali;
    if (In(c, 0x0E00, 0x0E7F)) return Script::Thai;
    if (In(c, 0x1100, 0x11FF) || In(c, 0x3130, 0x318F) || In(c, 0xAC00, 0xD7AF) || In(c, 0xA960, 0xA97F) ||
        In(c, 0xD7B0, 0xD7FF))
        return Script::Hangul;
    if (In(c, 0x3040, 0x30FF) || In(c, 0x31F0, 0x31FF) || In(c, 0xFF66, 0xFF9F) || In(c, 0x3400, 0x4DBF) ||
        In(c, 0x4E00, 0x9FFF) || In(c, 0xF900, 0xFAFF) || In(c, 0x20000, 0x3FFFF) || c == 0x3005 ||
        c == 0x3007)
        return Script::Han;
    return Script::Common;
}

// Inherited shares the default tag with Common. The results are string literals, so nobody frees
// them.
const char* ScriptTag(Script script) {
    switch (script) {
        case Script::Latin:
            return "Latn";
        case Script::Greek:
            return "Grek";
        case Script::Cyrillic:
            return "Cyrl";
        case Script::Hebrew:
            return "Hebr";
        case Script::Arabic:
            return "Arab";
        case Script::Devanagari:
            return "Deva";
        case Script::Bengali:
            return "Beng";
        case Script::Thai:
            return "Thai";
        case Script::Hangul:
            return "Hang";
        case Script::Han:
            return "Hani";
        default:
            return "Zyyy";
    }
}

bool IsCombining(char32_t c) {
    if (c < 0x0300) return false;
    // Joiners and variation selectors are listed as well as accents, so they stay with the
    // character before them.
    return In(c, 0x0300, 0x036F) || In(c, 0x0483, 0x0489) || In(c, 0x0591, 0x05BD) || c == 0x05BF ||
           In(c, 0x05C1, 0x05C2) || In(c, 0x05C4, 0x05C5) || c == 0x05C7 || In(c, 0x0610, 0x061A) ||
           In(c, 0x064B, 0x065F) || c == 0x0670 || In(c, 0x06D6, 0x06DC) || In(c, 0x06DF, 0x06E4) ||
           In(c, 0x06E7, 0x06E8) || In(c, 0x06EA, 0x06ED) || In(c, 0x08D3, 0x08FF) ||
           // Devanagari: signs before the letters, vowel signs, virama, stress marks.
           In(c, 0x0900, 0x0903) || In(c, 0x093A, 0x093C) || In(c, 0x093E, 0x094F) || In(c, 0x0951, 0x0957) ||
           In(c, 0x0962, 0x0963) ||
           // Bengali.
           In(c, 0x0981, 0x0983) || c == 0x09BC || In(c, 0x09BE, 0x09C4) || In(c, 0x09C7, 0x09C8) ||
           In(c, 0x09CB, 0x09CD) || c == 0x09D7 || In(c, 0x09E2, 0x09E3) || c == 0x09FE ||
           // Thai vowels above and below, tone marks.
           c == 0x0E31 || In(c, 0x0E34, 0x0E3A) || In(c, 0x0E47, 0x0E4E) || In(c, 0x1AB0, 0x1AFF) ||
           In(c, 0x1DC0, 0x1DFF) || In(c, 0x200C, 0x200D) || In(c, 0x20D0, 0x20FF) || In(c, 0x302A, 0x302F) ||
           In(c, 0x3099, 0x309A) || In(c, 0xFE00, 0xFE0F) || In(c, 0xFE20, 0xFE2F);
}

bool IsSpace(char32_t c) {
    // The zero-width space counts, giving text an invisible place to break. The no-break space
    // U+00A0 does not, so it never opens one.
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x200B;
}

// A conjunct holds together on both sides of its virama: in U+0915 U+094D U+0937 the first pair
// fails because the virama is a mark, the second because of the virama test.
bool IsClusterBoundary(char32_t before, char32_t after) {
    if (IsCombining(after)) return false;
    // A virama (Devanagari, Bengali) joins the consonant after it into one conjunct.
    if (before == 0x094D || before == 0x09CD) return false;
    if (before == 0x200D) return false;
    return true;
}

bool CanBreakBetween(char32_t before, char32_t after) {
    // No break comes before a space, so the space stays with the word it follows.
    if (IsSpace(after) || !IsClusterBoundary(before, after)) return false;
    // A hyphen or en dash allows a break only before a letter: "well-known" may split after the
    // hyphen, while "3-5" stays whole because digits are Common.
    if (before == U'-' || before == 0x2010 || before == 0x2013) return ScriptOf(after) != Script::Common;
    // One CJK neighbour is enough, so a line may also break between a kanji and a Latin word.
    if (IsCjk(before) || IsCjk(after)) {
        if (NoBreakBefore(after) || NoBreakAfter(before)) return false;
        return true;
    }
    if (IsThai(before) && IsThai(after)) {
        // Vowels and tone marks above or below were already refused by IsClusterBoundary. What is
        // left is to keep a leading vowel with its consonant and a trailing sign with its
        // syllable; two plain consonants may be parted.
        return !IsThaiLeadingVowel(before) && !IsThaiTrailing(after);
    }
    return false;
}

}  // namespace engine
