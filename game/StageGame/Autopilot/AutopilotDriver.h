#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/StageGame/Autopilot/ControlHand.h"
#include "game/StageGame/Course.h"

namespace engine {
class Input;
class SceneObject;
}  // namespace engine

namespace game {

class AutopilotController;

// Drives the chosen stage's course by its stored path through the same touches a player makes:
// a finger on each pedal, a finger on the wheel's rim, and for a gear change the wheel let go,
// the brake held and a second finger dragging the lever. Used by tests (to prove every course
// can be cleared) and to film lecture clips. A crash ends the run with a log line.
class AutopilotDriver : public engine::Component {
public:
    // Fingers 30 to 34: see ControlHand.
    static constexpr int kFirstFinger = 30;

    engine::SceneObject* carObject = nullptr;
    engine::SceneObject* steeringWheelObject = nullptr;
    engine::SceneObject* pedalAccelObject = nullptr;
    engine::SceneObject* pedalBreakObject = nullptr;
    engine::SceneObject* gearObject = nullptr;
    // The stored path of each stage, by stage index.
    std::vector<std::vector<PathLeg>> paths;

    AutopilotDriver();
    ~AutopilotDriver() override;

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void RunShift(engine::Input& input);

    std::unique_ptr<AutopilotController> controller_;
    std::optional<ControlHand> hand_;
    // The lever move under way: its next stroke, -1 when none.
    int shiftStroke_ = -1;
    std::string shiftTo_;
    bool holdNotified_ = false;
    bool reportedEnd_ = false;
};

}  // namespace game
