#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// JSON that comes from outside (every file the game reads, every script): parsed with a nesting
// limit, so a damaged file is refused before anything walks it recursively (printing a value,
// comparing it, copying it), and read field by field with the type and range checked.
//
// Every loader parses through here; none calls nlohmann::json::parse on outside text itself.
class JsonInput {
public:
    // Real files are a few levels deep; a hundred thousand levels overflow the stack when a
    // value is printed.
    static constexpr int kMaxDepth = 64;

    struct Limits {
        int maxDepth = kMaxDepth;
        size_t maxBytes = 16u << 20;
    };

    // The document, or nullopt and one line in `error`: "not valid JSON (...)", "nested deeper
    // than 64 levels" or "larger than N bytes". Never throws.
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string& error);
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string& error,
                                               const Limits& limits);

    // The deepest nesting of arrays and objects in `text` (0 for a scalar), counted without
    // parsing; stops counting once past `stopAbove`.
    static int NestingDepth(std::string_view text, int stopAbove);

    // What a value is, for messages: "a string", "a number", "an array", ...
    static const char* TypeName(const nlohmann::json& value);
    // The value as short JSON text for a message (at most `maxChars`, invalid UTF-8 replaced).
    static std::string Shown(const nlohmann::json& value, size_t maxChars = 40);

    // A finite number within [lo, hi]; nullopt for another type, infinity or out of range.
    static std::optional<double> Number(const nlohmann::json& value, double lo, double hi);
    // A whole number (written without a fraction or exponent) within [lo, hi]; nullopt
    // otherwise. Compared before conversion, so 4294967301 is never taken as 5.
    static std::optional<std::int64_t> Integer(const nlohmann::json& value, std::int64_t lo, std::int64_t hi);
};

}  // namespace engine
