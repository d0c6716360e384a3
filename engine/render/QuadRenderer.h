#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"

namespace engine {

class Renderer;

// A solid rectangle in the world: ground, course markings, lane lines.
class QuadRenderer : public Component {
public:
    Vec2 size{1, 1};         // world units, before the object's scale
    Vec2 pivot{0.5f, 0.5f};  // 0..1 of the size: the point at the object's position
    Color color;
    int sortingOrder = 0;  // higher is drawn later, on top

    static const std::vector<QuadRenderer*>& allEnabled();

    void Draw(Renderer& renderer, const Camera::View& view) const;

    void OnEnable() override;
    void OnDisable() override;
    ~QuadRenderer() override;
};

}  // namespace engine
