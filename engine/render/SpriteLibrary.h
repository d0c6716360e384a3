#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/Sprite.h"

namespace engine {

class DataFolder;

// The game's sprites by name: "car_body_2" is sprites/car_body_2.svg of the data folder (or a
// .png of that name when there is no SVG). One Sprite per name, shared by everything that shows it.
class SpriteLibrary {
public:
    // Without a data folder, paths are taken relative to the working directory.
    explicit SpriteLibrary(const DataFolder* data);
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    // The running engine's library, or null.
    static SpriteLibrary* Current();

    // Never null: a missing or unreadable file gives a sprite that draws as a placeholder, and one
    // warning naming the file.
    SpritePtr Get(const std::string& name);

private:
    SpritePtr Load(const std::string& name);

    const DataFolder* data_;
    std::unordered_map<std::string, SpritePtr> sprites_;
};

}  // namespace engine
