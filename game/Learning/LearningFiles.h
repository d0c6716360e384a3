#pragma once

#include <string>

namespace game {

// `text` with its first `{field}` replaced by `value` (a text without the field is kept whole).
std::string FillField(std::string text, const std::string& field, const std::string& value);

}  // namespace game
