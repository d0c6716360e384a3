#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/Rect.h"

namespace engine {
class Camera;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

// Points the way to the target the driver is to reach next while it lies off the screen: an arrow
// near the edge of the screen's middle, on the line from the car towards the target and turned
// along it. The view turns with the car, so the arrow shows where the target is as the driver
// sees it; once any of the target is on the screen the arrow goes. It never stands over or under
// anything else on the screen (the controls, the home button, the key list, the countdown): where
// the line meets one of them the arrow stands back along the line towards the car, or, when the
// whole line is taken, at the nearest free place on the edge of its part of the screen, still
// turned towards the target.
class TargetGuide : public engine::Component {
public:
    // A UI image anchored at the bottom-left corner of a screen-sized parent: its anchored
    // position is its place in screen pixels.
    engine::SceneObject* guideObject = nullptr;
    engine::Camera* camera = nullptr;
    engine::Transform* carTransform = nullptr;
    // Every stage's first and final targets; the first of them that is shown and has an area or
    // box is the next one (only the chosen stage's objects are ever shown).
    std::vector<engine::SceneObject*> targetObjects;
    // What the arrow keeps clear of while they are shown (UI objects).
    std::vector<engine::SceneObject*> avoidObjects;

    void Awake() override;
    void Update() override;

    // The bounds on the screen (pixels, y up) of the target to reach next, on or off the screen;
    // false while there is none (before the stage is shown, after a crash or a clear).
    bool NextTargetOnScreen(engine::Rect* bounds) const;

    // The part of the screen the arrow keeps to, as fractions of its width and height: clear of
    // the controls in the bottom corners, the lever and the home button.
    static constexpr float kLeft = 0.3f, kRight = 0.7f, kBottom = 0.12f, kTop = 0.86f;
    // The gap kept to anything it avoids, and how close to the car's middle it may come, in
    // pixels of the 1080-line reference screen.
    static constexpr float kGap = 12.0f;
    static constexpr float kNearestToCar = 150.0f;

private:
    engine::SceneObject* NextTarget() const;
    // Where the arrow, turned along `dir` from `from`, stands clear of everything it avoids;
    // `edge` is where the line leaves its part of the screen.
    engine::Vec2 ClearPlace(engine::Vec2 from, engine::Vec2 edge, engine::Vec2 dir, engine::Vec2 screen,
                            engine::Vec2 arrowSize) const;
};

}  // namespace game
