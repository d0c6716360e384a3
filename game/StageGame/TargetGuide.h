#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Camera;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

// Points the way to the target the driver is to reach next while it lies off the screen: an arrow
// near the edge of the screen's middle, on the line from the car towards the target and turned
// along it. The view turns with the car, so the arrow shows where the target is as the driver
// sees it; once any of the target is on the screen the arrow goes.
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

    void Awake() override;
    void Update() override;

    // The part of the screen the arrow keeps to, as fractions of its width and height: clear of
    // the controls in the bottom corners, the lever and the home button.
    static constexpr float kLeft = 0.3f, kRight = 0.7f, kBottom = 0.12f, kTop = 0.86f;

private:
    engine::SceneObject* NextTarget() const;
};

}  // namespace game
