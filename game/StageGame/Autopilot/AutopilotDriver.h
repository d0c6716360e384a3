#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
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
    static constexpr int kAccelFinger = 30;
    static constexpr int kBrakeFinger = 31;
    static constexpr int kWheelFingerA = 32;
    static constexpr int kWheelFingerB = 33;
    static constexpr int kGearFinger = 34;
    // The most the wheel is turned in one frame: 6 degrees of the front wheels.
    static constexpr float kMaxWheelStepDeg = 6.0f * 520.0f / 45.0f;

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
    struct Finger {
        int id = 0;
        engine::Vec2 position;
    };
    enum class ShiftStep { None, LiftWheel, LeverDown, LeverDrag, LeverUp };

    void Pedal(engine::Input& input, std::optional<Finger>& finger, int id, engine::SceneObject* pedal,
               bool held);
    void Steer(engine::Input& input, float targetWheelDeg);
    void ReleaseWheel(engine::Input& input);
    bool RunShift(engine::Input& input, const std::string& gear);
    engine::Vec2 RimPoint(float clockwiseFromTopDeg) const;
    engine::Vec2 LeverPoint(const std::string& gear) const;

    std::unique_ptr<AutopilotController> controller_;
    std::optional<Finger> accel_;
    std::optional<Finger> brake_;
    std::optional<Finger> wheel_;
    float wheelGripDeg_ = 90;
    ShiftStep shift_ = ShiftStep::None;
    std::string shiftTo_;
    bool holdNotified_ = false;
    bool reportedEnd_ = false;
};

}  // namespace game
