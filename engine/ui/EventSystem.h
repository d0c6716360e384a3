#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvent.h"
#include "engine/math/Vec.h"

namespace engine {

class Canvas;
class SceneObject;

// Turns the frame's pointer actions into OnPointerDown/Drag/Up calls. A finger going down picks
// its press target: the top-most touchable graphic under it, then the first object from there up
// through the parents that has a running pointer handler. Every later move of that finger is a
// drag sent to the same target, wherever the finger is, and the lift is its release. Each finger
// has its own target. A target that is deactivated or destroyed is dropped for good.
class EventSystem {
public:
    // `canvases` bottom to top, as drawn.
    void Dispatch(const std::vector<Input::PointerAction>& actions, const std::vector<Canvas*>& canvases);

    // The object of the top-most graphic under the point that takes touches, or null.
    static SceneObject* Raycast(const std::vector<Canvas*>& canvases, Vec2 screenPoint);
    // The first object from `hit` upwards with an enabled component that handles pointer events.
    static SceneObject* FindHandler(SceneObject* hit);

    // The object that will receive this finger's next drag and release, if any.
    SceneObject* pressTarget(int pointerId) const;
    // Drops targets that went inactive since the last events (called before each dispatch, so a
    // target hidden and shown again between two events is still forgotten).
    void DropLostTargets();
    void Clear() { presses_.clear(); }

private:
    struct Press {
        Handle<SceneObject> target;
        Vec2 pressPosition;
        Vec2 lastPosition;
    };
    using Hook = void (Component::*)(const PointerEvent&);
    // False (and the press forgets its target) when the target is gone.
    static bool Send(Press& press, const PointerEvent& e, Hook hook);

    std::unordered_map<int, Press> presses_;
};

}  // namespace engine
