/*
 * Fills one placeholder by plain text search; several fields need one call each.
 */
#include "game/Learning/LearningFiles.h"

namespace game {

std::string FillField(std::string text, const std::string& field, const std::string& value) {
    const size_t at = text.find(field);
    if (at != std::string::npos) text.replace(at, field.size(), value);
    return text;
}

}  // namespace game
