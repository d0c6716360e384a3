#include "game/Learning/LearningFiles.h"

#include <filesystem>

namespace game {

std::string LearningFileBeside(const std::string& prefsPath, const std::string& kind) {
    namespace fs = std::filesystem;
    const fs::path p(prefsPath);
    const std::string stem = p.has_extension() ? p.stem().string() : p.filename().string();
    return (p.parent_path() / (stem + "." + kind + ".json")).string();
}

std::string FillField(std::string text, const std::string& field, const std::string& value) {
    const size_t at = text.find(field);
    if (at != std::string::npos) text.replace(at, field.size(), value);
    return text;
}

}  // namespace game
