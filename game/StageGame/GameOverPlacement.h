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

class AttemptRecorder;

// Where the game-over panel stands on a screen: its rectangle in screen pixels (y from the
// bottom) and the scale it is drawn at.
struct PanelPlace {
    engine::Rect rect;
    float scale = 1;
    // False when no place on this screen leaves every rectangle that must stay in view uncovered;
    // the panel then covers as little of them as it can.
    bool clear = true;
};

// The place for a panel of `panelSize` pixels that covers none of `keepClear` (the car and the
// spot it hit) and as little as it can of `avoid` (the banner, the key list); the panel shrinks
// only when no full-size place is clear. Among clear places it prefers the screen's middle
// height and the side away from the first of `keepClear`.
PanelPlace ChoosePanelPlace(engine::Vec2 screen, engine::Vec2 panelSize, const std::vector<engine::Rect>& keepClear,
                            const std::vector<engine::Rect>& avoid);

// Keeps the game-over panel off what the player needs to see after a crash: the car and the point
// where it touched the obstacle, with a margin that shows what was hit. It sits on the panel,
// places it each time it is shown, and again whenever the screen changes under it so that it
// would cover them.
class GameOverPlacement : public engine::Component {
public:
    engine::Transform* carTransform = nullptr;
    engine::Camera* camera = nullptr;
    AttemptRecorder* recorder = nullptr;
    // Better not covered: the key list beside the panel.
    std::vector<engine::SceneObject*> avoidObjects;
    // The panel's size on the 1080-line reference screen.
    engine::Vec2 referenceSize{900, 500};

    // In screen pixels: the car's bounds and the contact point's surroundings (when the crash
    // has one), each with its margin.
    std::vector<engine::Rect> KeepClear() const;
    const PanelPlace& place() const { return place_; }

    void OnEnable() override;
    void Update() override;

private:
    void Place();

    PanelPlace place_;
    engine::Vec2 placedFor_;
};

// Puts the crash image where the car touched the obstacle, so that it marks the spot (at the
// front, the rear or a side) until the panel comes. It sits on the crash image and follows the
// contact point on the screen each frame while the image is shown.
class CrashEffectAtContact : public engine::Component {
public:
    engine::Camera* camera = nullptr;
    AttemptRecorder* recorder = nullptr;

    void Update() override;
};

}  // namespace game
