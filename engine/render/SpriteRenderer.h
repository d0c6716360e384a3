#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Sprite.h"

namespace engine {

class Renderer;

// A sprite in the world, stretched to `size` world units at its object's transform.
class SpriteRenderer : public Component {
public:
    SpritePtr sprite;
    Vec2 size{1, 1};         // world units, before the object's scale
    Vec2 pivot{0.5f, 0.5f};  // 0..1 of the size: the point at the object's position
    Color color;             // tint
    int sortingOrder = 0;    // higher is drawn later, on top
    bool flipX = false;
    bool flipY = false;

    static const std::vector<SpriteRenderer*>& allEnabled();

    // Nothing without a sprite; a magenta placeholder for a sprite whose file is broken.
    void Draw(Renderer& renderer, const Camera::View& view) const;

    void OnEnable() override;
    void OnDisable() override;
    ~SpriteRenderer() override;
};

}  // namespace engine
