/*
 * Turns a JSON script into timed input. Parse checks the whole text first and yields a player only
 * when every event is valid, so Apply can use the stored fields without checking them again. Apply
 * is then called once a frame with the game clock: it sends the releases left from the previous
 * call, walks a cursor through the events that are due, feeds them to the input and hands window,
 * screenshot and dump events back to the caller. The player remembers between calls which releases
 * are owed and where each finger was last put.
 */
#include "app/ScriptPlayer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/platform/InputFile.h"

namespace app {
namespace {

using engine::JsonInput;

// Far beyond any screen, and far from where float positions lose their meaning: a tap at
// 1e300 (infinity as a float) must not land anywhere.
constexpr double kMaxPosition = 1e6;
// Game seconds; a script of a year is a typing slip.
constexpr double kMaxTime = 3.2e7;
// 4194304 bytes; the same limit holds for reading the file and for parsing text passed in
// directly.
constexpr size_t kMaxScriptBytes = 4u << 20;

// Takes a non-empty name or a pair of numbers, and returns false for anything else. A name is not
// looked up here, since the object may not exist until the event is due.
bool ReadTarget(const nlohmann::json& v, ScriptPlayer::Target& out) {
    if (v.is_string()) {
        out.where = v.get<std::string>();
        return !v.get<std::string>().empty();
    }
    if (v.is_array() && v.size() == 2) {
        // The range is checked on the double, before the narrowing to float below.
        const auto x = JsonInput::Number(v[0], -kMaxPosition, kMaxPosition);
        const auto y = JsonInput::Number(v[1], -kMaxPosition, kMaxPosition);
        if (!x || !y) return false;
        out.where = engine::Vec2{static_cast<float>(*x), static_cast<float>(*y)};
        return true;
    }
    return false;
}

// A finger id as the script writes it: a whole number the input can hold.
std::optional<int> FingerOf(const nlohmann::json& v) {
    const auto id = JsonInput::Integer(v, 0, ScriptPlayer::kMaxFinger);
    if (!id) return std::nullopt;
    return static_cast<int>(*id);
}

}  // namespace

std::optional<ScriptPlayer> ScriptPlayer::Parse(const std::string& jsonText, std::string& error) {
    std::string parseError;
    // Depth and size are both bounded, so a hostile or broken nesting ends in an error line and
    // not in deep recursion.
    std::optional<nlohmann::json> doc =
        JsonInput::Parse(jsonText, parseError, {JsonInput::kMaxDepth, kMaxScriptBytes});
    if (!doc) {
        error = "the script is " + parseError;
        return std::nullopt;
    }
    const nlohmann::json& j = *doc;
    if (!j.is_array()) {
        error = "the script is not a JSON array of events";
        return std::nullopt;
    }
    ScriptPlayer player;
    double lastTime = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        // Sets the error and gives back nullopt, so that one return statement both reports the
        // event and rejects the whole script. The index counts from 0: a fault in the third event
        // reads "script event 2: ...".
        auto bad = [&](const std::string& what) {
            error = "script event " + std::to_string(i) + ": " + what;
            return std::nullopt;
        };
        // The order of the tests matters: indexing a constant JSON object with a key it does not
        // have is not allowed, so contains comes before each lookup.
        if (!e.is_object() || !e.contains("t") || !JsonInput::Number(e["t"], 0, kMaxTime)) {
            return bad("needs \"t\", a time in game seconds from 0 to " +
                       std::to_string(static_cast<long>(kMaxTime)));
        }
        Event ev;
        ev.timeSec = e["t"].get<double>();
        // Apply stops at the first event that is not due, so one out of order would hold back or
        // delay others. Equal times are fine and run in the order written: 1, 1, 2 passes, 1, 2, 1
        // does not.
        if (ev.timeSec < lastTime) return bad("events must be in time order");
        lastTime = ev.timeSec;
        // Without this field the event uses finger 0.
        if (e.contains("finger")) {
            const std::optional<int> finger = FingerOf(e["finger"]);
            if (!finger) return bad("\"finger\" needs a finger id from 0 to " + std::to_string(kMaxFinger));
            ev.finger = *finger;
        }
        // Counts the action fields found. Each block below may overwrite the kind set by an
        // earlier one, which is harmless because any total other than one rejects the event at the
        // end.
        int actions = 0;
        // The caller must have checked that the field exists. An unrecognised name maps to Unknown
        // and fails here, so no stored key event carries an Unknown key.
        auto keyOf = [&](const char* field) -> bool {
            if (!e[field].is_string()) return false;
            ev.key = engine::KeyFromName(e[field].get<std::string>());
            return ev.key != engine::Key::Unknown;
        };
        if (e.contains("tap")) {
            ++actions;
            ev.kind = Event::Kind::Tap;
            if (!ReadTarget(e["tap"], ev.target)) return bad("\"tap\" needs an object name or [x, y]");
        }
        if (e.contains("down")) {
            ++actions;
            ev.kind = Event::Kind::Down;
            if (!ReadTarget(e["down"], ev.target)) return bad("\"down\" needs an object name or [x, y]");
        }
        if (e.contains("move")) {
            ++actions;
            ev.kind = Event::Kind::Move;
            if (!ReadTarget(e["move"], ev.target)) return bad("\"move\" needs an object name or [x, y]");
        }
        if (e.contains("up")) {
            ++actions;
            ev.kind = Event::Kind::Up;
            // The value of "up" is itself the finger id and replaces one given by "finger":
            // {"up":0,"finger":1} releases finger 0.
            const std::optional<int> finger = FingerOf(e["up"]);
            if (!finger) return bad("\"up\" needs a finger id from 0 to " + std::to_string(kMaxFinger));
            ev.finger = *finger;
        }
        if (e.contains("key")) {
            ++actions;
            ev.kind = Event::Kind::Key;
            if (!keyOf("key")) return bad("unknown key in \"key\"");
        }
        if (e.contains("keydown")) {
            ++actions;
            ev.kind = Event::Kind::KeyDown;
            if (!keyOf("keydown")) return bad("unknown key in \"keydown\"");
        }
        if (e.contains("keyup")) {
            ++actions;
            ev.kind = Event::Kind::KeyUp;
            if (!keyOf("keyup")) return bad("unknown key in \"keyup\"");
        }
        if (e.contains("mousedown") || e.contains("mouseup")) {
            // Each of the two is an action of its own: an event with both has two.
            actions += (e.contains("mousedown") ? 1 : 0) + (e.contains("mouseup") ? 1 : 0);
            // Checked here already because the lines below can describe only one of the two
            // buttons events. An earlier action such as "tap" in the same event also makes the
            // count 2 and ends here.
            if (actions != 1) return bad("needs exactly one action");
            const bool down = e.contains("mousedown");
            const auto& v = e[down ? "mousedown" : "mouseup"];
            ev.kind = down ? Event::Kind::MouseDown : Event::Kind::MouseUp;
            // A value that is not a string becomes Unknown, so the wrong type and the wrong name
            // share one message.
            ev.mouse = v.is_string() ? engine::MouseButtonFromName(v.get<std::string>())
                                     : engine::MouseButton::Unknown;
            if (ev.mouse == engine::MouseButton::Unknown)
                return bad("\"mousedown\"/\"mouseup\" needs \"left\", \"right\" or \"middle\"");
            if (e.contains("at")) {
                // Only the left button doubles as a finger, so a position for another button would
                // have no use and is refused.
                if (ev.mouse != engine::MouseButton::Left || !ReadTarget(e["at"], ev.target))
                    return bad("\"at\" goes with the left button: an object name or [x, y]");
                ev.hasTarget = true;
            }
        }
        if (e.contains("pad")) {
            ++actions;
            // A value that is not a string becomes empty text, which matches no branch and ends in
            // the message listing the choices.
            const std::string what = e["pad"].is_string() ? e["pad"].get<std::string>() : "";
            if (what == "added") {
                ev.kind = Event::Kind::PadAdded;
            } else if (what == "removed") {
                ev.kind = Event::Kind::PadRemoved;
            } else if (what == "axis") {
                ev.kind = Event::Kind::PadAxis;
                ev.padAxis = e.contains("axis") && e["axis"].is_string()
                                 ? engine::PadAxisFromName(e["axis"].get<std::string>())
                                 : engine::PadAxis::Unknown;
                if (ev.padAxis == engine::PadAxis::Unknown)
                    return bad("\"pad\":\"axis\" needs a known \"axis\"");
                // Both ends are allowed: -1 and 1 pass, 1.01 is refused. The type is tested before
                // the value is read as a number.
                if (!e.contains("value") || !e["value"].is_number() || e["value"].get<double>() < -1 ||
                    e["value"].get<double>() > 1)
                    return bad("\"pad\":\"axis\" needs a \"value\" from -1 to 1");
                ev.value = e["value"].get<float>();
            } else if (what == "button" || what == "buttondown" || what == "buttonup") {
                ev.kind = what == "button"       ? Event::Kind::PadButton
                          : what == "buttondown" ? Event::Kind::PadButtonDown
                                                 : Event::Kind::PadButtonUp;
                ev.padButton = e.contains("button") && e["button"].is_string()
                                   ? engine::PadButtonFromName(e["button"].get<std::string>())
                                   : engine::PadButton::Unknown;
                if (ev.padButton == engine::PadButton::Unknown)
                    return bad("\"pad\" needs a known \"button\"");
            } else {
                return bad("\"pad\" is one of added, removed, axis, button, buttondown, buttonup");
            }
        }
        if (e.contains("window")) {
            ++actions;
            ev.kind = Event::Kind::Window;
            ev.window = e["window"].is_string() ? e["window"].get<std::string>() : "";
            static const char* kWindowEvents[] = {"resize", "focus-lost", "focus-gained", "hidden",
                                                  "shown",  "minimized",  "restored",     "expose"};
            if (std::find(std::begin(kWindowEvents), std::end(kWindowEvents), ev.window) ==
                std::end(kWindowEvents))
                return bad("unknown \"window\" event");
            if (ev.window == "resize") {
                // A missing "size" becomes a JSON null, which is not an array, so it fails the
                // same test as a malformed one.
                const auto& sz = e.contains("size") ? e["size"] : nlohmann::json();
                // Compared before conversion: 4294967312 must not become 16.
                const auto w =
                    sz.is_array() && sz.size() == 2 ? JsonInput::Integer(sz[0], 16, 16384) : std::nullopt;
                const auto h =
                    sz.is_array() && sz.size() == 2 ? JsonInput::Integer(sz[1], 16, 16384) : std::nullopt;
                if (!w || !h)
                    return bad("\"window\":\"resize\" needs \"size\": [w, h], both from 16 to 16384");
                ev.size = {static_cast<int>(*w), static_cast<int>(*h)};
            }
        }
        // Both actions carry only a file name, so they share one check. An event holding both
        // counts twice and is refused below.
        for (const char* fileAction : {"screenshot", "dump"}) {
            if (e.contains(fileAction)) {
                ++actions;
                ev.kind = std::string(fileAction) == "dump" ? Event::Kind::Dump : Event::Kind::Screenshot;
                if (!e[fileAction].is_string() || e[fileAction].get<std::string>().empty()) {
                    return bad(std::string("\"") + fileAction + "\" needs a file name");
                }
                ev.file = e[fileAction].get<std::string>();
            }
        }
        // Catches an event with no action, such as {"t":1} or one with a misspelt field, as well
        // as one with several.
        if (actions != 1) return bad("needs exactly one action");
        player.events_.push_back(std::move(ev));
    }
    return player;
}

std::optional<ScriptPlayer> ScriptPlayer::Load(const std::string& path, std::string& error) {
    std::string readError;
    std::optional<std::string> text = engine::InputFile::Read(path, kMaxScriptBytes, readError);
    if (!text) {
        error = "cannot read script " + path + ": " + readError;
        return std::nullopt;
    }
    auto player = Parse(*text, error);
    // Puts the file in front of Parse's own message, for example "run.json: script event 2: needs
    // exactly one action".
    if (!player) error = path + ": " + error;
    return player;
}

std::vector<ScriptPlayer::Event> ScriptPlayer::Apply(double nowSec, engine::Input& input,
                                                     const Resolver& resolve) {
    // Releases go out before any new event, so that a press from the last call has been down for
    // one whole frame, and a key pressed again now goes up first and then down.
    for (const PendingUp& up : pendingUps_) {
        switch (up.kind) {
            case PendingUp::Kind::Key:
                input.KeyUp(up.key);
                break;
            case PendingUp::Kind::Finger:
                input.FingerUp(up.finger, up.position);
                break;
            case PendingUp::Kind::PadButton:
                input.PadButtonUp(up.padButton);
                break;
        }
    }
    // Emptied before the loop below adds this call's presses; these must wait for the next call. A
    // script that ends in a tap therefore needs one more call before it is finished.
    pendingUps_.clear();

    // Copies, in script order. Input events due in the same call are already applied when the
    // caller receives them, even those written after a deferred one.
    std::vector<Event> deferred;
    // A small tolerance: a time written as 1.5 must match the frame whose clock reads 1.4999999.
    while (next_ < events_.size() && events_[next_].timeSec <= nowSec + 1e-6) {
        // The cursor moves on before the event is handled, so an event skipped below is dropped
        // for good and not tried again next frame. The reference stays valid because the loop does
        // not change the event list.
        const Event& e = events_[next_++];
        std::optional<engine::Vec2> point;
        // Only these kinds need a point. The cases for tap, down and move below dereference it
        // unchecked, relying on this block to set it or skip the event.
        if (e.kind == Event::Kind::Tap || e.kind == Event::Kind::Down || e.kind == Event::Kind::Move ||
            (e.kind == Event::Kind::MouseDown && e.hasTarget)) {
            if (const auto* p = std::get_if<engine::Vec2>(&e.target.where)) {
                point = *p;
            } else {
                const auto& name = std::get<std::string>(e.target.where);
                // Looked up at the moment the event is due, so the name finds the object where it
                // is now.
                point = resolve(name);
                if (!point) {
                    engine::Log::Warning("script: no active object \"" + name +
                                         "\" at t=" + std::to_string(e.timeSec));
                    continue;
                }
            }
        }
        switch (e.kind) {
            case Event::Kind::Tap:
                input.FingerDown(tapFinger_, *point);
                // The release carries its own position, so a tap leaves no entry in the finger map
                // and lifts exactly where it went down.
                pendingUps_.push_back({PendingUp::Kind::Finger, tapFinger_, *point, engine::Key::Unknown});
                break;
            case Event::Kind::Down:
                input.FingerDown(e.finger, *point);
                fingerAt_[e.finger] = *point;
                break;
            case Event::Kind::Move:
                input.FingerMove(e.finger, *point);
                // Recorded so that a later "up", which has no position of its own, lifts here:
                // down at [400,300] and move to [420,310] gives a release at [420,310].
                fingerAt_[e.finger] = *point;
                break;
            case Event::Kind::Up: {
                auto at = fingerAt_.find(e.finger);
                // A finger with no recorded place is still released, at a default position.
                input.FingerUp(e.finger, at != fingerAt_.end() ? at->second : engine::Vec2{});
                if (at != fingerAt_.end()) fingerAt_.erase(at);
                break;
            }
            case Event::Kind::Key:
                input.KeyDown(e.key);
                pendingUps_.push_back({PendingUp::Kind::Key, 0, {}, e.key});
                break;
            case Event::Kind::KeyDown:
                input.KeyDown(e.key);
                break;
            case Event::Kind::KeyUp:
                input.KeyUp(e.key);
                break;
            case Event::Kind::MouseDown:
                input.MouseButtonDown(e.mouse);
                // The left button is the mouse's finger, where the pointer is.
                if (point) {
                    // Without "at" there is no point: the button goes down but no finger does.
                    input.FingerDown(engine::Input::kMouseFinger, *point);
                    fingerAt_[engine::Input::kMouseFinger] = *point;
                }
                break;
            case Event::Kind::MouseUp:
                input.MouseButtonUp(e.mouse);
                if (e.mouse == engine::MouseButton::Left) {
                    auto at = fingerAt_.find(engine::Input::kMouseFinger);
                    // The mouse's finger is lifted only if a press recorded it, so a left press
                    // without "at" gets no stray finger release.
                    if (at != fingerAt_.end()) {
                        input.FingerUp(engine::Input::kMouseFinger, at->second);
                        fingerAt_.erase(at);
                    }
                }
                break;
            case Event::Kind::PadAdded:
                input.PadAdded();
                break;
            case Event::Kind::PadRemoved:
                input.PadRemoved();
                break;
            case Event::Kind::PadAxis:
                input.PadAxisMoved(e.padAxis, e.value);
                break;
            case Event::Kind::PadButton:
                input.PadButtonDown(e.padButton);
                // The unused finger, position and key are filled with neutral values; the kind
                // decides which field the release reads.
                pendingUps_.push_back({PendingUp::Kind::PadButton, 0, {}, engine::Key::Unknown, e.padButton});
                break;
            case Event::Kind::PadButtonDown:
                input.PadButtonDown(e.padButton);
                break;
            case Event::Kind::PadButtonUp:
                input.PadButtonUp(e.padButton);
                break;
            case Event::Kind::Window:
            case Event::Kind::Screenshot:
            case Event::Kind::Dump:
                deferred.push_back(e);
                break;
        }
    }
    return deferred;
}

}  // namespace app
