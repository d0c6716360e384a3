#pragma once

#include <memory>
#include <string>

namespace engine {

// An image the game draws: an SVG (or PNG) file of the data folder, rasterised on demand at the
// size it is drawn. `name` is what state dumps show ("car_body_2").
struct Sprite {
    std::string name;
    std::string path;        // relative to the data folder, e.g. "sprites/car_body_2.svg"
    float aspect = 1.0f;     // width / height of the source image (from its viewBox / size)
};
using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
