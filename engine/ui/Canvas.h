#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class Graphic;
class Renderer;

// A screen-space overlay: its object's RectTransform is the whole screen (pixels, origin at the
// bottom-left, y up) with the pivot at the world origin, and its descendants are drawn over the
// world, parents before children, siblings in order. Canvases are stacked by sortingOrder (higher
// on top), then by creation. A Canvas below another Canvas is drawn as part of the outer one.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    // The Renderer's size when the engine has one, else the Screen service's, else the game's
    // reference screen (logged once).
    static Vec2 ScreenSize();

    // Gives the object a RectTransform if it has none and pins it to the screen.
    void Awake() override;

    bool isRootCanvas() const;
    // Parents first: each element writes its Transform, then a layout group on it places its
    // children, so they are laid out in the group's final rectangle.
    void SyncLayout();
    // The graphics of active objects and enabled components, in drawing order (last on top).
    void CollectGraphics(std::vector<Graphic*>& out) const;
    void Draw(Renderer& renderer) const;
};

}  // namespace engine
