#pragma once

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A sprite, or a plain quad of `color` when there is none, filling its RectTransform (rotated and
// scaled with it). A fully transparent image draws nothing but still takes touches, which is how
// invisible touch areas are made.
class Image : public Component, public Graphic {
public:
    SpritePtr sprite;
    Color color;
    bool raycastTarget = true;
    // Fits the sprite's aspect inside the rectangle, centred, instead of stretching it. Touches
    // still use the whole rectangle.
    bool preserveAspect = false;

    // Gives the object a RectTransform if it has none.
    void Awake() override;

    Component& graphicComponent() override { return *this; }
    bool IsRaycastTarget() const override { return raycastTarget && isActiveAndEnabled(); }
    void Draw(Renderer& renderer) const override;
};

}  // namespace engine
