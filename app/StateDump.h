#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/math/Vec.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace app {

// The state dump that tests and tools read: scene, clock, game state, preferences and every
// active object with its place (and, for UI objects, its anchored rectangle; for labels, the
// text; for images and sprite renderers, the sprite's name).
nlohmann::json DumpState(engine::Engine& engine);
bool WriteStateDump(engine::Engine& engine, const std::string& path);

// The screen point a script means by an object's name or path: the centre of its screen
// rectangle, or for a world object its position through the main camera.
std::optional<engine::Vec2> ScreenPointOf(engine::Engine& engine, const std::string& nameOrPath);

}  // namespace app
