#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The text rules of the content files, on bytes already in memory: the two ways of splitting a
// file into lines, the check that a file is text at all, and the multi-line entry.
class ContentText {
public:
    using Lines = std::vector<std::string>;

    // Larger files are refused as damaged: the biggest real one is a few kilobytes.
    static constexpr size_t kMaxBytes = 256 * 1024;

    // Android's reading: split at every LF (empty pieces kept, so a final LF gives one more
    // empty line), each piece trimmed of white space at both ends (which also drops the CR of
    // CR LF).
    static Lines SplitAndTrim(std::string_view text);
    // Every other platform's reading: lines end at LF, CR or CR LF, nothing is trimmed, a final
    // line break makes no empty last line, a UTF-8 byte-order mark is dropped.
    static Lines ReadAsLines(std::string_view text);
    // UTF-8 without NUL bytes and within kMaxBytes; an empty text is fine.
    static bool IsText(std::string_view bytes);
    // The lines of `bytes` by the platform's reading, or nothing when it is not text.
    static std::optional<Lines> Parse(std::string_view bytes, bool android);
    // Lines past the end of `lines`, up to `needed`, copied from `fallback` as far as it has them.
    static void FillFrom(Lines& lines, const Lines& fallback, size_t needed);

    // The treatment of a screen's one multi-line entry: every '"' at either end removed, then each
    // backslash-n pair made a line break. Applying it twice changes nothing more.
    static std::string MultiLineEntry(std::string line);
};

}  // namespace game
