#include "engine/render/SpriteLibrary.h"

#include <filesystem>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/InputFile.h"
#include "engine/render/AssetWarnings.h"
#include "engine/render/ImageHeader.h"

namespace engine {
namespace {

// Enough of any SVG or PNG to hold its size.
constexpr size_t kHeaderBytes = 4096;

}  // namespace

SpriteLibrary::SpriteLibrary(const DataFolder* data) : data_(data) {}

SpriteLibrary* SpriteLibrary::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetService<SpriteLibrary>() : nullptr;
}

SpritePtr SpriteLibrary::Get(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    SpritePtr sprite = Load(name);
    sprites_.emplace(name, sprite);
    return sprite;
}

SpritePtr SpriteLibrary::Load(const std::string& name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->path = "sprites/" + name + ".svg";
    if (name.empty()) {
        AssetWarnings::WarnOnce(sprite->path, "a sprite was asked for without a name; drawing a placeholder");
        return sprite;
    }

    auto locate = [this](const std::string& path) -> std::optional<std::string> {
        if (!data_) return path;
        return data_->Resolve(path);
    };
    std::optional<std::string> location = locate(sprite->path);
    if (!location) {
        // Refused by the data folder, which said why; the renderer must not say it again.
        AssetWarnings::WarnOnce(sprite->path,
                                "sprite \"" + name + "\" cannot be loaded; drawing a placeholder");
        return sprite;
    }
    std::error_code ec;
    if (!std::filesystem::exists(*location, ec)) {
        const std::string pngPath = "sprites/" + name + ".png";
        if (std::optional<std::string> png = locate(pngPath); png && std::filesystem::exists(*png, ec)) {
            sprite->path = pngPath;
            location = png;
        }
    }

    // The renderer warns under the same key, so a broken file is reported once in all.
    const std::string& warnKey = *location;
    // Only a regular file: a FIFO in the sprite folder must not stop the game.
    std::string error;
    std::optional<std::string> head = InputFile::ReadHead(*location, kHeaderBytes, error);
    if (!head) {
        AssetWarnings::WarnOnce(warnKey, "sprite \"" + name + "\": cannot read " + *location + ": " + error +
                                             "; drawing a placeholder");
        return sprite;
    }
    std::optional<Vec2> size = ImageHeader::Size(*head);
    if (!size) {
        AssetWarnings::WarnOnce(warnKey, "sprite \"" + name + "\": " + *location +
                                             " is neither a sized SVG nor a PNG; drawing a placeholder");
        return sprite;
    }
    sprite->aspect = size->x / size->y;
    return sprite;
}

}  // namespace engine
