#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

// The game-over panel: when shown it takes the driving controls off the screen and fades the
// background music and the crash sound out in 0.4 s; the music then stops.
class GameOverPannel : public engine::Component {
public:
    engine::AudioSource* backGroudAudio = nullptr;
    engine::AudioSource* crashAudio = nullptr;
    engine::SceneObject* homeButtonObject = nullptr;
    engine::SceneObject* crashEffetObject = nullptr;
    engine::SceneObject* steeringWheelObject = nullptr;
    engine::SceneObject* pedalBreakObject = nullptr;
    engine::SceneObject* pedalAccelObject = nullptr;
    engine::SceneObject* gearObject = nullptr;

    void Awake() override;
    void OnEnable() override;

private:
    engine::FrameTask FadeOutMainAudio();
};

}  // namespace game
