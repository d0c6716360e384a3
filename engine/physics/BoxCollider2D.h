#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// An upright rectangle in the object's own space, centred on the collider's offset.
class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};

    std::vector<Vec2> localOutline() const override;
};

}  // namespace engine
