#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Vec.h"

namespace app {

// Timed input for headless runs and tests: a JSON array of events in time order, each with "t"
// (game seconds) and one action:
//   {"t":1,"tap":"StartButton"}            down and up on an object, one frame apart
//   {"t":1,"down":"PedalBreak","finger":1} {"t":1,"down":[400,300],"finger":0}
//   {"t":1.2,"move":[420,310],"finger":0}  {"t":2,"up":0}
//   {"t":2,"key":"escape"} {"t":2,"keydown":"up"} {"t":3,"keyup":"up"}
//   {"t":3,"screenshot":"a.png"} {"t":3,"dump":"a.json"}
//   {"t":1,"mousedown":"right"} {"t":2,"mouseup":"right"}  ("left" takes "at": a target)
//   {"t":1,"pad":"axis","axis":"leftx","value":-0.5} {"t":1,"pad":"button","button":"b"}
//   {"t":1,"pad":"buttondown","button":"a"} {"t":1,"pad":"buttonup","button":"a"}
//   {"t":1,"pad":"added"} {"t":1,"pad":"removed"}
//   {"t":1,"window":"resize","size":[1280,720]} {"t":2,"window":"focus-lost"}
//   {"t":3,"window":"focus-gained"} ("hidden", "shown", "minimized", "restored", "expose" too)
// A target given as a string is an object's name or path; the point used is the centre of its
// screen rectangle. Positions are screen pixels, y up from the bottom.
class ScriptPlayer {
public:
    // Finger ids a script may use (the tap finger, 9, among them).
    static constexpr int kMaxFinger = 99;

    struct Target {
        std::variant<std::string, engine::Vec2> where;
    };
    struct Event {
        enum class Kind {
            Tap,
            Down,
            Move,
            Up,
            Key,
            KeyDown,
            KeyUp,
            MouseDown,
            MouseUp,
            PadAdded,
            PadRemoved,
            PadAxis,
            PadButton,
            PadButtonDown,
            PadButtonUp,
            Window,
            Screenshot,
            Dump
        } kind;
        double timeSec = 0;
        Target target;
        int finger = 0;
        engine::Key key = engine::Key::Unknown;
        std::string file;
        engine::MouseButton mouse = engine::MouseButton::Unknown;
        bool hasTarget = false;  // a left mouse button with "at"
        engine::PadAxis padAxis = engine::PadAxis::Unknown;
        engine::PadButton padButton = engine::PadButton::Unknown;
        float value = 0;
        std::string window;  // "resize", "focus-lost", ...
        std::pair<int, int> size{0, 0};
    };

    // Fills `error` with one line (the event's index and what is wrong) when the script is bad.
    static std::optional<ScriptPlayer> Parse(const std::string& jsonText, std::string& error);
    static std::optional<ScriptPlayer> Load(const std::string& path, std::string& error);

    // Finds a named object's screen point; nullopt when it is missing or inactive.
    using Resolver = std::function<std::optional<engine::Vec2>(const std::string&)>;

    // Feeds every event due at or before `nowSec` into `input`. Window events are returned for
    // the caller to apply before the frame, screenshot and dump events for after it.
    std::vector<Event> Apply(double nowSec, engine::Input& input, const Resolver& resolve);
    bool finished() const { return next_ >= events_.size() && pendingUps_.empty(); }
    const std::vector<Event>& events() const { return events_; }

private:
    std::vector<Event> events_;
    size_t next_ = 0;
    // Taps and key presses release one frame after they went down.
    struct PendingUp {
        enum class Kind { Finger, Key, PadButton } kind;
        int finger;
        engine::Vec2 position;
        engine::Key key;
        engine::PadButton padButton = engine::PadButton::Unknown;
    };
    std::vector<PendingUp> pendingUps_;
    int tapFinger_ = 9;
    // Where each finger is now: a release happens where the finger last was.
    std::map<int, engine::Vec2> fingerAt_;
};

}  // namespace app
