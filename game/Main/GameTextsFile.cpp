/*
 * Turns the bytes of a texts file into a map from key to caption, plus a list of the lines it had
 * to refuse. Parse cuts the content line by line and checks each for length, encoding and control
 * characters before looking at its meaning, so later steps handle only well-formed text. A bad
 * line costs only itself, and parsing goes on with the next. Nothing is kept between calls.
 */
#include "game/Main/GameTextsFile.h"

#include <algorithm>

namespace game {
namespace {

// Returns a view into the same buffer; a line of blanks only becomes empty.
std::string_view TrimBlanks(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Control characters other than tab have no place in a caption; in a text file they mean the
// file is binary or damaged.
bool HasControlCharacter(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t') || u == 0x7f;
    });
}

// Other backslashes stay as they are, including one at the very end. Two backslashes before an n
// give one backslash and a line break.
std::string ExpandLineBreaks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

bool GameTextsFile::IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        char32_t code = 0;
        char32_t least = 0;
        // The lead byte tells how many bytes follow and the smallest code that needs that length.
        // For C3 A9, one byte follows and the code is (3 << 6) | 0x29 = 0xE9, above the least of
        // 0x80; C0 80 gives 0 and is refused.
        if ((lead & 0xe0) == 0xc0) {
            extra = 1, code = lead & 0x1f, least = 0x80;
        } else if ((lead & 0xf0) == 0xe0) {
            extra = 2, code = lead & 0x0f, least = 0x800;
        } else if ((lead & 0xf8) == 0xf0) {
            extra = 3, code = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // Guards the reads below against a sequence cut off by the end of the text.
        if (text.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            code = (code << 6) | (next & 0x3f);
        }
        // Overlong forms, UTF-16 surrogates and values past the last code point are not UTF-8.
        if (code < least || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return false;
        i += extra + 1;
    }
    return true;
}

bool GameTextsFile::IsValidKey(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

GameTextsFile GameTextsFile::Parse(std::string_view content) {
    GameTextsFile parsed;
    // Checked here as well because the built-in texts arrive without passing through ReadCapped.
    if (content.size() > kMaxFileBytes) {
        parsed.problems.push_back("larger than " + std::to_string(kMaxFileBytes) + " bytes, not read");
        return parsed;
    }
    // A byte order mark left in place would become part of the first key, or hide a leading '#'.
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);

    std::size_t lineNumber = 0;
    while (!content.empty()) {
        ++lineNumber;
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        // The last line may lack a line feed; npos + 1 would wrap to 0 and the loop would never
        // end.
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        // With Windows line ends, the '\r' would otherwise count as a control character and cost
        // every line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const auto skip = [&](const std::string& why) {
            parsed.problems.push_back("line " + std::to_string(lineNumber) + ": " + why);
        };
        // These three checks come before the comment test, so a damaged comment line is reported
        // too.
        if (line.size() > kMaxLineBytes) {
            skip("longer than " + std::to_string(kMaxLineBytes) + " bytes");
            continue;
        }
        if (!IsValidUtf8(line)) {
            skip("not UTF-8");
            continue;
        }
        if (HasControlCharacter(line)) {
            skip("control character");
            continue;
        }
        line = TrimBlanks(line);
        if (line.empty() || line.front() == '#') continue;

        // Only the first '=' separates: "a = b=c" gives key "a" and text "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            skip("no '=' between key and text");
            continue;
        }
        const std::string_view key = TrimBlanks(line.substr(0, equals));
        const std::string_view text = TrimBlanks(line.substr(equals + 1));
        if (!IsValidKey(key)) {
            skip("bad key \"" + std::string(key.substr(0, 40)) + "\"");
            continue;
        }
        if (text.empty()) {
            skip("no text for " + std::string(key));
            continue;
        }
        // Blanks were trimmed before the expansion, so line breaks written at either end of a text
        // survive.
        if (!parsed.texts.emplace(std::string(key), ExpandLineBreaks(text)).second) {
            skip("second " + std::string(key) + ", the first one kept");
        }
    }
    return parsed;
}

}  // namespace game
