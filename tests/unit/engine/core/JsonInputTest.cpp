/*
 * Checks JSON reading at its limits: nesting and size of the text, the form of error messages,
 * number ranges and the short display of values. Parse returns an optional document and reports a
 * refusal through the caller's error string. Integer and Number take a parsed value with inclusive
 * bounds and answer nullopt where it does not fit, instead of clamping or converting it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/JsonInput.h"

using engine::JsonInput;
using nlohmann::json;

namespace {

// Nested(3) gives "[[[1]]]": depth counts the arrays around the inner text.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonInput, TheDepthLimitIsExactAndStringsDoNotCount) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // An object counts as a level like an array, so {"a": ...} around 63 arrays is exactly 64 and
    // around 64 arrays is one too many.
    const Case cases[] = {
        {Nested(64), true},
        {Nested(65), false},
        {Nested(100000), false},
        {"{\"a\":" + Nested(63) + "}", true},
        {"{\"a\":" + Nested(64) + "}", false},
        // Brackets inside strings, escaped quotes included, are text, not nesting.
        {"[\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"]", true},
        // Closers before openers do not lower the count below zero and hide depth.
        {"]]]]" + Nested(65), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        // Fresh for each case, so a message left by an earlier one cannot pass the check below.
        std::string error;
        const auto doc = JsonInput::Parse(c.text, error);
        EXPECT_EQ(doc.has_value(), c.accepted) << error;
        if (!c.accepted) {
            EXPECT_FALSE(error.empty());
        }
    }
    std::string error;
    // This text is well-formed JSON, so only the depth limit can refuse it, and the exact message
    // confirms that.
    EXPECT_FALSE(JsonInput::Parse(Nested(100000), error));
    EXPECT_EQ(error, "nested deeper than 64 levels");
}

TEST(JsonInput, ErrorsAreOneShortLineAndNeverThrow) {
    // The input starting with a zero byte needs its explicit length of 3, or the string would end
    // up empty. 1e400 is valid grammar but overflows a double, and the 1000 control characters
    // would make a long message if the text were quoted whole.
    const std::string inputs[] = {"",
                                  "{",
                                  "[1,]",
                                  std::string("\x00\xff\"", 3),
                                  "{\"a\":1} x",
                                  "1e400",
                                  "\"" + std::string(1000, '\x01') + "\""};
    for (const std::string& text : inputs) {
        std::string error;
        std::optional<json> doc;
        ASSERT_NO_THROW(doc = JsonInput::Parse(text, error));
        EXPECT_FALSE(doc);
        EXPECT_TRUE(error.starts_with("not valid JSON (")) << error;
        EXPECT_LE(error.size(), 200u);
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    std::string error;
    // The text is 9 bytes against a limit of 5, while its depth of 1 is well within 64.
    EXPECT_FALSE(JsonInput::Parse("[1, 2, 3]", error, {64, 5}));
    EXPECT_EQ(error, "larger than 5 bytes");
}

TEST(JsonInput, NumbersAreCheckedBeforeAnyConversion) {
    // This is 2^32 + 5, which cut to 32 bits would become 5 and pass the range check.
    EXPECT_EQ(JsonInput::Integer(json::parse("4294967301"), 0, 9), std::nullopt);  // not 5
    EXPECT_EQ(JsonInput::Integer(json::parse("18446744073709551615"), 0, INT64_MAX), std::nullopt);
    EXPECT_EQ(JsonInput::Integer(json::parse("-1"), 0, 9), std::nullopt);
    EXPECT_EQ(JsonInput::Integer(json::parse("7"), 0, 9), 7);
    EXPECT_EQ(JsonInput::Integer(json::parse("-9223372036854775808"), INT64_MIN, 0), INT64_MIN);
    EXPECT_EQ(JsonInput::Integer(json::parse("1e20"), 0, INT64_MAX), std::nullopt);  // not whole
    // A whole value written with a fraction is stored as floating point and is refused as an
    // integer.
    EXPECT_EQ(JsonInput::Integer(json::parse("2.0"), 0, 9), std::nullopt);
    EXPECT_EQ(JsonInput::Integer(json::parse("\"3\""), 0, 9), std::nullopt);
    EXPECT_EQ(JsonInput::Integer(json::parse("true"), 0, 9), std::nullopt);

    EXPECT_EQ(JsonInput::Number(json::parse("1e300"), -1e6, 1e6), std::nullopt);
    // NaN is built directly because JSON text cannot express it. Comparisons with it are false, so
    // a test for "below low or above high" alone would let it through.
    EXPECT_EQ(JsonInput::Number(json(std::numeric_limits<double>::quiet_NaN()), -1, 1), std::nullopt);
    EXPECT_EQ(JsonInput::Number(json(std::numeric_limits<double>::infinity()), -1e308, 1e308), std::nullopt);
    EXPECT_EQ(JsonInput::Number(json::parse("-0.5"), -1, 1), -0.5);
    EXPECT_EQ(JsonInput::Number(json::parse("\"1\""), -1, 1), std::nullopt);
}

TEST(JsonInput, ShownValuesAreShortAndValidText) {
    EXPECT_EQ(JsonInput::Shown(json("abc")), "\"abc\"");
    // The limit covers the whole result: the opening quote, six letters and three dots make 10.
    EXPECT_EQ(JsonInput::Shown(json(std::string(100, 'x')), 10), "\"xxxxxx...");
    // By default the library's dump throws on invalid UTF-8 such as these bytes.
    EXPECT_NO_THROW(JsonInput::Shown(json(std::string("\xff\xfe"))));
    EXPECT_STREQ(JsonInput::TypeName(json::parse("[]")), "an array");
    EXPECT_STREQ(JsonInput::TypeName(json::parse("1.5")), "a number");
}

}  // namespace
