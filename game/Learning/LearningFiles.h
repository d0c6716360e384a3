#pragma once

#include <string>

namespace game {

// "<folder>/<name>.<kind>.json" for the preference file "<folder>/<name>.json": the learning aids'
// files lie beside the preferences and can never be the preference file itself.
std::string LearningFileBeside(const std::string& prefsPath, const std::string& kind);

// `text` with its first `{field}` replaced by `value` (a text without the field is kept whole).
std::string FillField(std::string text, const std::string& field, const std::string& value);

}  // namespace game
