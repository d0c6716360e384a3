#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

class CarMove;

// The game-over panel: when shown it takes the driving controls off the screen and fades the
// background music and the crash sound out in 0.4 s; the music then stops. Its button to the
// lessons leaves as the Escape/Back key does while driving (which is off after a crash).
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
    // The car, whose back action the button to the lessons runs.
    CarMove* carMove = nullptr;

    // To the selection screen, counted for the ads as the back action is; once per showing.
    void ClickGoLessons();

    void Awake() override;
    void OnEnable() override;

private:
    engine::FrameTask FadeOutMainAudio();

    bool leaving_ = false;
};

}  // namespace game
