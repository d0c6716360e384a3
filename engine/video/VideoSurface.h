#pragma once

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"

namespace engine {

class VideoPlayer;

// The video picture on a canvas: the player's current picture stretched over this object's
// RectTransform, on `background` while there is none yet.
class VideoSurface : public Component, public Graphic {
public:
    VideoPlayer* player = nullptr;
    Color background{0, 0, 0, 1};
    // Takes no touches: an invisible button over the picture does.
    bool raycastTarget = false;

    // Gives the object a RectTransform if it has none.
    void Awake() override;
    Component& graphicComponent() override { return *this; }
    bool IsRaycastTarget() const override { return raycastTarget && isActiveAndEnabled(); }
    void Draw(Renderer& renderer) const override;
};

}  // namespace engine
