#pragma once

#include "engine/core/Component.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace game {

// Parking-camera guide lines: in D the path the front corners will sweep, in R the path of the
// rear corners, for the next two car lengths at the wheel angle held now. Shown only when the
// player has switched them on in the options.
class GuideLines : public engine::Component {
public:
    engine::Transform* carTransform = nullptr;
    engine::LineRenderer* lineLeft = nullptr;
    engine::LineRenderer* lineRight = nullptr;

    // How far ahead (or behind) the lines reach, in world units: about two car lengths.
    static constexpr float kReach = 32.0f;
    static constexpr int kSegments = 24;

    void Start() override;
    void Update() override;

private:
    void Show(bool on);

    bool enabledBySettings_ = false;
};

}  // namespace game
