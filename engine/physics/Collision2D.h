#pragma once

#include "engine/math/Vec.h"

namespace engine {

class Collider2D;
class SceneObject;

// What OnCollisionEnter2D receives: the collider on the other side of the contact, its object,
// and where the two shapes met, in world units.
struct Collision2D {
    Collider2D* collider = nullptr;
    SceneObject* otherObject = nullptr;
    Vec2 point;
};

}  // namespace engine
