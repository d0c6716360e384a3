#pragma once

#include <optional>

#include "game/StageGame/Course.h"

namespace engine {
class Collider2D;
}

namespace game {

// What an obstacle of a course is travels with its collider, as data: the driving scene marks
// each obstacle's collider with its kind when it builds the course, and whatever the car runs
// into is asked there, never by its object's name (which only has to be unique).
struct Obstacle {
    static void Mark(engine::Collider2D& collider, ObstacleKind kind);
    // The kind an obstacle's collider was marked with; nothing for any other collider.
    static std::optional<ObstacleKind> KindOf(const engine::Collider2D* collider);
};

}  // namespace game
