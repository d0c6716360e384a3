# Run as a script (cmake -DIN=FILE -DOUT=FILE.cpp -DNAME=Function -P EmbedText.cmake): writes a
# C++ source whose function game::NAME() returns the bytes of IN. Bytes, not a string literal,
# so that no character of the file can end the literal early.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE ${OUT}
"// Generated at build time from ${IN}; edit that file, not this one.
#include <string_view>

namespace game {
namespace {
const char kBytes[] = {
    ${bytes}0};
}  // namespace

std::string_view ${NAME}() {
    return {kBytes, ${byte_count}};
}

}  // namespace game
")
