#pragma once

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

// The wheel-side panel of the first-run choices: the wheel on the left or on the right, stored
// at once, then on to the car-colour panel.
class SetFirstHandlePosition : public engine::Component {
public:
    engine::SceneObject* selectFirstSteeringWheelPositionObject = nullptr;
    engine::SceneObject* selectCarColor = nullptr;
    engine::AudioSource* checkAudio = nullptr;

    void SetSteeringWheelPositionLeft();
    void SetSteeringWheelPositionRight();

private:
    void PerformAfterSelectFirstSteeringWheelPosition();
};

}  // namespace game
