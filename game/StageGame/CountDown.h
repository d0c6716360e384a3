#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/render/Sprite.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace game {

// The hold countdown: while a hold box keeps its object shown it counts 3, 2, 1 a second each,
// then waits for the gear to reach P (pointing at P if it is elsewhere) and reports the end in
// the game state. It sits on the countdown object itself, so hiding that object stops it.
class CountDown : public engine::Component {
public:
    CountDown();

    engine::SceneObject* countDownObject = nullptr;
    engine::SceneObject* pointerPObject = nullptr;
    engine::SceneObject* gearObject = nullptr;
    // Entry k is the digit k + 1.
    std::vector<engine::SpritePtr> countDownNumberImage;
    // Entry 0 with the wheel on the left, entry 1 with it on the right.
    std::vector<engine::SpritePtr> pointerPGearImage;

    void StopCountdown();
    void SetPointerP();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::FrameTask PerformCountdown();

    engine::TaskHandle countdownTask;
    bool isClear = false;
    bool isPointerPgearObjOn = false;
};

}  // namespace game
