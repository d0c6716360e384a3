#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game {

// One game texts file: lines of `key = text`, `#` comments and blank lines ignored, `\n` pairs for
// line breaks. The files are outside input: a file larger than kMaxFileBytes is not read at all,
// and a line that is too long, not UTF-8, holds control characters or is not `key = text` is
// skipped and named in `problems`. Pure and free of the engine, so that it can be fuzzed alone.
class GameTextsFile {
public:
    static constexpr std::size_t kMaxFileBytes = 256 * 1024;
    static constexpr std::size_t kMaxLineBytes = 2048;

    std::unordered_map<std::string, std::string> texts;
    // One entry per skipped line ("line 4: not UTF-8"); empty for a clean file.
    std::vector<std::string> problems;

    // Never throws, whatever the bytes.
    static GameTextsFile Parse(std::string_view content);
    static bool IsValidUtf8(std::string_view text);
    // Keys are lower-case ASCII letters, digits and underscores.
    static bool IsValidKey(std::string_view key);
};

}  // namespace game
