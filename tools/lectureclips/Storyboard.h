#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lectureclips {

// One thing the driver does with the controls, in the order a step lists them.
struct Action {
    enum class Kind { Brake, Accel, Lever, Wheel, Centre, Hold, Drive, Wait };
    Kind kind = Kind::Hold;
    bool down = false;       // Brake, Accel: press (true) or lift
    std::string gear;        // Lever: "p", "r", "n" or "d"
    float wheelDeg = 0;      // Wheel: front-wheel angle, positive turns the car right
    double seconds = 0;      // Hold: how long nothing changes
    int leg = 0;             // Drive: the course path's leg (from 0) whose end is driven to
    bool creep = false;      // Drive: no pedal, the wheel alone follows the path (and goes on)
    std::string until;       // Wait: "stopped", "countdown" (its end) or "cleared"

    std::string Describe() const;
};

// A step: one subtitle on screen while its actions are done, and for `afterSec` longer.
struct Step {
    std::string lecture;  // the clip, "1_1_2"
    int entry = 0;        // the subtitle's entry in that clip's files, from 1
    bool top = false;     // the box sits above the car (the bottom is busy)
    std::vector<Action> actions;
    double afterSec = 0;
};

// A lesson's storyboard, data/storyboards/<stage>.json: its steps in playing order. The clips
// are cut where a step's lecture differs from the one before, so a cut never falls inside a step.
struct Storyboard {
    static constexpr size_t kMaxFileBytes = 256u << 10;
    static constexpr size_t kMaxSteps = 64;
    static constexpr size_t kMaxActions = 32;
    static constexpr double kMaxAfterSec = 20;
    static constexpr double kMaxHoldSec = 30;

    std::string stage;
    std::vector<Step> steps;

    // The lectures in playing order, each once.
    std::vector<std::string> Lectures() const;

    // Parses a storyboard's text for `stage`. On failure: nullopt and one line in `error` naming
    // the field; `clips` is how many clips the lesson has, which the steps must cover in order
    // with their entries counted from 1.
    static std::optional<Storyboard> Parse(std::string_view text, const std::string& stage, int clips,
                                           std::string& error);
};

// How long a subtitle needs on screen to be read: about 15 characters a second, at least 2 s.
double ReadingSeconds(std::string_view utf8Text);

}  // namespace lectureclips
