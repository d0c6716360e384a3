#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/StageGame/Autopilot/ControlHand.h"
#include "game/StageGame/Course.h"
#include "tools/lectureclips/Storyboard.h"

namespace engine {
class Input;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class AutopilotController;
}

namespace lectureclips {

// Does a storyboard's actions with the driving scene's own controls, as a player's fingers do:
// a finger on each pedal, one on the wheel's rim, and for the lever the wheel let go and a finger
// dragged into the gear's zone. The lever's rules are the game's: an action they refuse (R or P
// without the brake, P while moving) is a fault of the storyboard, reported, never forced. A
// drive action follows the course's stored path the way the autopilot does, but never moves the
// lever: the storyboard shows every shift in the step that names it.
class StoryboardDriver {
public:
    // Wheel actions turn the wheel at a pace a viewer can follow.
    static constexpr float kWheelActionDegPerSec = 300.0f;
    // Each finished action stands this long before the next, so two moves never look like one.
    static constexpr double kDwellSec = 0.4;

    StoryboardDriver(engine::Scene& scene, std::vector<game::PathLeg> legs);
    ~StoryboardDriver();

    // Starts an action. Call Before() before each frame and After() after it, until After()
    // says the action is done.
    void Begin(const Action& action);
    void Before(float dtSec);
    // True once the action has taken effect and its dwell is over. `error` is set when it
    // cannot be done; the action then counts as done.
    bool After(float dtSec, std::string& error);

    // The wheel's own angle (degrees, positive clockwise) and whether a finger holds it.
    float WheelAngle() const;
    // The path's leg the car is on.
    size_t Leg() const;

private:
    void DriveOn(float dtSec, bool pedals);
    bool StartRun(const Action& a, std::string& error);

    engine::Input& input_;
    engine::SceneObject* car_ = nullptr;
    game::ControlHand hand_;
    std::vector<game::PathLeg> legs_;
    std::unique_ptr<game::AutopilotController> controller_;
    size_t base_ = 0;  // the leg the controller's run begins with
    size_t next_ = 0;  // the leg the next drive begins with
    std::string startError_;
    bool cutShort_ = false;  // the drive stops where the path goes on

    Action action_;
    int frame_ = 0;          // frames since the action began
    double doneFor_ = -1;    // seconds since the action took effect, -1 before
    double elapsed_ = 0;
};

}  // namespace lectureclips
