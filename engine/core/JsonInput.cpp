/*
 * Turns JSON text into a value and reads single values out of it, reporting bad input as an empty
 * optional instead of an exception. Parse checks the size, then scans the nesting, and only then
 * hands the text to nlohmann::json, so the cheap refusals come first. The functions share no state
 * and can be called in any order.
 */
#include "engine/core/JsonInput.h"

#include <cmath>

namespace engine {

std::optional<nlohmann::json> JsonInput::Parse(std::string_view text, std::string& error) {
    return Parse(text, error, Limits{});
}

std::optional<nlohmann::json> JsonInput::Parse(std::string_view text, std::string& error,
                                               const Limits& limits) {
    if (text.size() > limits.maxBytes) {
        error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
        return std::nullopt;
    }
    // The scan stops at the first level past the limit: with a limit of 64, text nested 64 deep
    // passes, and a 65th open bracket makes it return 65.
    if (NestingDepth(text, limits.maxDepth) > limits.maxDepth) {
        error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag.
        std::string what = e.what();
        if (size_t tagEnd = what.find("] "); what.starts_with("[json.") && tagEnd != std::string::npos)
            what.erase(0, tagEnd + 2);
        // The parser quotes the bytes it last read, which may be anything; keep the line short.
        if (what.size() > 160) what = what.substr(0, 157) + "...";
        // Runs after the cut, so a multi-byte character split there also turns into question marks
        // and the message ends up as printable ASCII.
        for (char& c : what) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
        }
        error = "not valid JSON (" + what + ")";
        return std::nullopt;
    }
}

// Makes one pass with a counter that rises on an opener and falls on a closer. Brackets inside
// strings don't count: [{"a":"[["}] gives 2.
int JsonInput::NestingDepth(std::string_view text, int stopAbove) {
    int depth = 0;
    int deepest = 0;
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
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > stopAbove) return deepest;
                }
                break;
            case ']':
            case '}':
                // Unbalanced closers are the parser's to report.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

const char* JsonInput::TypeName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::boolean:
            return "true or false";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::binary:
            return "binary data";
        case nlohmann::json::value_t::discarded:
            return "nothing";
    }
    return "something else";
}

// The limit counts the three dots: with 40, a longer text keeps its first 37 bytes.
std::string JsonInput::Shown(const nlohmann::json& value, size_t maxChars) {
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > maxChars && maxChars > 3) text = text.substr(0, maxChars - 3) + "...";
    return text;
}

std::optional<double> JsonInput::Number(const nlohmann::json& value, double lo, double hi) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    // NaN compares false with both bounds, so without the isfinite test it would be returned as in
    // range.
    if (!std::isfinite(v) || v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<std::int64_t> JsonInput::Integer(const nlohmann::json& value, std::int64_t lo,
                                               std::int64_t hi) {
    // Must come before the signed branch: is_number_integer is also true for unsigned values, and
    // one above the int64 maximum would wrap there.
    if (value.is_number_unsigned()) {
        const std::uint64_t v = value.get<std::uint64_t>();
        // A negative bound is never cast, as -1 would become 18446744073709551615: as lo it would
        // refuse nearly everything, as hi it would let everything through.
        if (lo > 0 && v < static_cast<std::uint64_t>(lo)) return std::nullopt;
        if (hi < 0 || v > static_cast<std::uint64_t>(hi)) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) {
        const std::int64_t v = value.get<std::int64_t>();
        if (v < lo || v > hi) return std::nullopt;
        return v;
    }
    // Floating-point values end here, so 5.0 is refused even though it is whole.
    return std::nullopt;
}

}  // namespace engine
