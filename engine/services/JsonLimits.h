#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Limits on the JSON files the services read: a file nested deeper than any real settings file
// is refused before the parser, which recurses, ever sees it.
struct JsonLimits {
    static constexpr int kSettingsDepth = 8;

    // True when no object or array in `text` is nested deeper than `maxDepth` (brackets inside
    // strings do not count).
    static bool DepthAtMost(std::string_view text, int maxDepth) {
        int depth = 0;
        bool inString = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (inString) {
                if (c == '\\') {
                    ++i;
                } else if (c == '"') {
                    inString = false;
                }
                continue;
            }
            if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                if (++depth > maxDepth) return false;
            } else if (c == '}' || c == ']') {
                --depth;
            }
        }
        return true;
    }
};

}  // namespace engine
