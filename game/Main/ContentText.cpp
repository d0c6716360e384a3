/*
 * Turns the raw bytes of a content file into lines. Parse is the way in: it refuses bytes that
 * fail IsText, then splits by the platform's rule. FillFrom and MultiLineEntry work on lines
 * already split. All functions are stateless.
 */
#include "game/Main/ContentText.h"

namespace game {
namespace {

// Dropped by ReadAsLines; SplitAndTrim leaves it at the start of the first line.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The fixed ASCII list never matches a byte of a multi-byte UTF-8 character, so trimming cannot
// cut one apart.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

// An empty text gives one empty line here, but none in ReadAsLines.
ContentText::Lines ContentText::SplitAndTrim(std::string_view text) {
    Lines lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        const std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
        lines.emplace_back(Trim(piece));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

ContentText::Lines ContentText::ReadAsLines(std::string_view text) {
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    Lines lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line: "a\r\n\rb"
        // gives "a", "" and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

bool ContentText::IsText(std::string_view bytes) {
    if (bytes.size() > kMaxBytes) return false;
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra = 0;
        char32_t code = 0;
        // Leads C0 and C1 could encode only values below 0x80, so two-byte forms need no overlong
        // check later.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;  // a continuation byte first, an overlong lead, or beyond U+10FFFF
        }
        // `i + extra` is the index of the character's last byte.
        if (i + extra >= bytes.size()) return false;  // cut off at the end
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0xE9.
            code = (code << 6) | (cc & 0x3F);
        }
        // Refuses values that fit a shorter form, such as E0 80 80, and those beyond Unicode's
        // range.
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF))) return false;
        // Surrogates are UTF-16 halves and not valid in UTF-8.
        if (code >= 0xD800 && code <= 0xDFFF) return false;
        i += extra + 1;
    }
    return true;
}

// Quotes inside the text stay; a line that is empty or all quotes gives an empty string.
std::string ContentText::MultiLineEntry(std::string line) {
    const size_t first = line.find_first_not_of('"');
    if (first == std::string::npos) return {};
    const size_t last = line.find_last_not_of('"');
    line = line.substr(first, last - first + 1);
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

std::optional<ContentText::Lines> ContentText::Parse(std::string_view bytes, bool android) {
    if (!IsText(bytes)) return std::nullopt;
    return android ? SplitAndTrim(bytes) : ReadAsLines(bytes);
}

void ContentText::FillFrom(Lines& lines, const Lines& fallback, size_t needed) {
    while (lines.size() < needed && lines.size() < fallback.size()) lines.push_back(fallback[lines.size()]);
}

}  // namespace game
