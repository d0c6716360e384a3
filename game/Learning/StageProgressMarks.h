#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace game {

// The selection screen's view of the player's progress: a tick and the best time on each cleared
// lesson's button, a "next" mark on the first lesson not yet cleared, and a button to watch the
// last drive of the lesson just played. Everything is hidden when the progress aid is off.
class StageProgressMarks : public engine::Component {
public:
    // The twelve lesson buttons in teaching order (1_1 ... 3_6).
    std::vector<engine::SceneObject*> stageButtonObjects;
    // Made by the scene on each lesson button, in the same order: the tick, the best-time label,
    // the "next" mark.
    std::vector<engine::SceneObject*> tickObjects;
    std::vector<engine::SceneObject*> bestTimeObjects;
    std::vector<engine::SceneObject*> suggestedObjects;
    engine::SceneObject* watchLastDriveObject = nullptr;

    void ClickWatchLastDrive();

    void Start() override;

private:
    std::string lastStage_;
};

}  // namespace game
