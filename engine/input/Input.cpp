/*
 * Turns raw back end events into the state one frame sees. The feeding methods only append to a
 * queue; BeginFrame first drops what belonged to the last frame, then replays the queue in arrival
 * order into the touches, held sets and pointer actions that the getters read. It must run once
 * per frame, before game code asks, or edges such as GetKeyDown would last too long or come late.
 * The name tables translate text to keys, axes and buttons.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"

namespace engine {
namespace {
// The count must match the rows: with a larger one, the spare rows would be zero-filled and pair
// an empty name with Key::Escape, the enum's first value.
constexpr std::array<std::pair<Key, std::string_view>, 18> kKeyNames{{
    {Key::Escape, "escape"},
    {Key::Up, "up"},
    {Key::Down, "down"},
    {Key::Left, "left"},
    {Key::Right, "right"},
    {Key::W, "w"},
    {Key::A, "a"},
    {Key::S, "s"},
    {Key::D, "d"},
    {Key::Space, "space"},
    {Key::Enter, "enter"},
    {Key::Q, "q"},
    {Key::E, "e"},
    {Key::P, "p"},
    {Key::R, "r"},
    {Key::N, "n"},
    {Key::H, "h"},
    {Key::F1, "f1"},
}};
constexpr std::array<std::pair<PadAxis, std::string_view>, 6> kPadAxisNames{{
    {PadAxis::LeftX, "leftx"},
    {PadAxis::LeftY, "lefty"},
    {PadAxis::RightX, "rightx"},
    {PadAxis::RightY, "righty"},
    {PadAxis::TriggerLeft, "triggerleft"},
    {PadAxis::TriggerRight, "triggerright"},
}};
constexpr std::array<std::pair<PadButton, std::string_view>, 12> kPadButtonNames{{
    {PadButton::A, "a"},
    {PadButton::B, "b"},
    {PadButton::X, "x"},
    {PadButton::Y, "y"},
    {PadButton::Back, "back"},
    {PadButton::Start, "start"},
    {PadButton::LeftShoulder, "leftshoulder"},
    {PadButton::RightShoulder, "rightshoulder"},
    {PadButton::DpadUp, "dpup"},
    {PadButton::DpadDown, "dpdown"},
    {PadButton::DpadLeft, "dpleft"},
    {PadButton::DpadRight, "dpright"},
}};

template <class T, size_t N>
T FromName(const std::array<std::pair<T, std::string_view>, N>& names, std::string_view name, T unknown) {
    for (auto [value, n] : names) {
        if (n == name) return value;
    }
    return unknown;
}
}  // namespace

MouseButton MouseButtonFromName(std::string_view name) {
    if (name == "left") return MouseButton::Left;
    if (name == "right") return MouseButton::Right;
    if (name == "middle") return MouseButton::Middle;
    return MouseButton::Unknown;
}

PadAxis PadAxisFromName(std::string_view name) {
    return FromName(kPadAxisNames, name, PadAxis::Unknown);
}

PadButton PadButtonFromName(std::string_view name) {
    return FromName(kPadButtonNames, name, PadButton::Unknown);
}

float Input::GetPadAxis(PadAxis axis) const {
    const auto i = static_cast<size_t>(axis);
    // PadAxis::Unknown is also the size of the array, so it falls outside and reads 0; a new axis
    // must be declared before it.
    return i < padAxes_.size() ? padAxes_[i] : 0.0f;
}

Key KeyFromName(std::string_view name) {
    for (auto [key, n] : kKeyNames) {
        if (n == name) return key;
    }
    // An alias outside the table, so that KeyName has a single name for Key::Escape.
    if (name == "back") return Key::Escape;
    return Key::Unknown;
}

std::string_view KeyName(Key key) {
    for (auto [k, n] : kKeyNames) {
        if (k == key) return n;
    }
    return "unknown";
}

Input& Input::Current() {
    Input* input = Engine::Current().GetService<Input>();
    assert(input && "the engine has no input service");
    return *input;
}

void Input::FingerDown(int fingerId, Vec2 position) {
    queue_.push_back(RawEvent::Of(RawEvent::Kind::FingerDown, fingerId, position));
}
void Input::FingerMove(int fingerId, Vec2 position) {
    queue_.push_back(RawEvent::Of(RawEvent::Kind::FingerMove, fingerId, position));
}
void Input::FingerUp(int fingerId, Vec2 position) {
    queue_.push_back(RawEvent::Of(RawEvent::Kind::FingerUp, fingerId, position));
}
void Input::KeyDown(Key key) {
    RawEvent e = RawEvent::Of(RawEvent::Kind::KeyDown);
    e.key = key;
    queue_.push_back(e);
}
void Input::KeyUp(Key key) {
    RawEvent e = RawEvent::Of(RawEvent::Kind::KeyUp);
    e.key = key;
    queue_.push_back(e);
}

void Input::MouseButtonDown(MouseButton button) {
    RawEvent e = RawEvent::Of(RawEvent::Kind::MouseDown);
    e.mouse = button;
    queue_.push_back(e);
}
void Input::MouseButtonUp(MouseButton button) {
    RawEvent e = RawEvent::Of(RawEvent::Kind::MouseUp);
    e.mouse = button;
    queue_.push_back(e);
}
void Input::PadAdded() {
    queue_.push_back(RawEvent::Of(RawEvent::Kind::PadAdded));
}
void Input::PadRemoved() {
    queue_.push_back(RawEvent::Of(RawEvent::Kind::PadRemoved));
}
void Input::PadAxisMoved(PadAxis axis, float value) {
    RawEvent e = RawEvent::Of(RawEvent::Kind::PadAxis);
    e.axis = axis;
    e.value = value;
    queue_.push_back(e);
}
void Input::PadButtonDown(PadButton button) {
    RawEvent e = RawEvent::Of(RawEvent::Kind::PadDown);
    e.pad = button;
    queue_.push_back(e);
}
void Input::PadButtonUp(PadButton button) {
    RawEvent e = RawEvent::Of(RawEvent::Kind::PadUp);
    e.pad = button;
    queue_.push_back(e);
}

// Queued events go too, and held keys and touches vanish without an up edge or an Ended phase.
void Input::Clear() {
    queue_.clear();
    touches_.clear();
    actions_.clear();
    held_.clear();
    downThisFrame_.clear();
    upThisFrame_.clear();
    mouseHeld_.clear();
    pads_ = 0;
    padAxes_.fill(0);
    padHeld_.clear();
    padDownThisFrame_.clear();
}

void Input::BeginFrame() {
    // Fingers lifted last frame leave the list now; the rest become stationary until they move.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (Touch& t : touches_) {
        // A touch that began last frame also becomes stationary here, so Began lasts one frame at
        // most.
        t.phase = Touch::Phase::Stationary;
        t.deltaPosition = {};
    }
    actions_.clear();
    downThisFrame_.clear();
    upThisFrame_.clear();
    padDownThisFrame_.clear();

    // Ended touches are skipped, so a finger that lifts and lands again within one frame gets a
    // second entry beside the ended one.
    auto find = [this](int id) {
        return std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) {
            return t.fingerId == id && t.phase != Touch::Phase::Ended;
        });
    };
    for (const RawEvent& e : queue_) {
        switch (e.kind) {
            case RawEvent::Kind::FingerDown: {
                if (find(e.fingerId) != touches_.end()) break;  // a finger cannot go down twice
                touches_.push_back({e.fingerId, e.position, {}, Touch::Phase::Began});
                actions_.push_back({PointerAction::Kind::Down, e.fingerId, e.position});
                break;
            }
            case RawEvent::Kind::FingerMove: {
                auto it = find(e.fingerId);
                if (it == touches_.end()) break;
                // Several moves in one frame add up: from x 10 to 14 and then to 17 gives a delta
                // of 4 + 3 = 7.
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                // A touch that lands and moves in one frame keeps Began, or game code would not
                // see it start.
                if (it->phase != Touch::Phase::Began) it->phase = Touch::Phase::Moved;
                actions_.push_back({PointerAction::Kind::Move, e.fingerId, e.position});
                break;
            }
            case RawEvent::Kind::FingerUp: {
                auto it = find(e.fingerId);
                if (it == touches_.end()) break;
                // The lift updates the position but not deltaPosition. A tap within one frame
                // shows only Ended in the touch list, yet both Down and Up in the actions.
                it->position = e.position;
                it->phase = Touch::Phase::Ended;
                actions_.push_back({PointerAction::Kind::Up, e.fingerId, e.position});
                break;
            }
            case RawEvent::Kind::KeyDown:
                // For further downs of a held key, insert reports no change and GetKeyDown is not
                // raised again. Down and up in one frame set both edges, with the key no longer
                // held.
                if (held_.insert(e.key).second) downThisFrame_.insert(e.key);
                break;
            case RawEvent::Kind::KeyUp:
                if (held_.erase(e.key)) upThisFrame_.insert(e.key);
                break;
            case RawEvent::Kind::MouseDown:
                if (e.mouse != MouseButton::Unknown) mouseHeld_.insert(e.mouse);
                break;
            case RawEvent::Kind::MouseUp:
                mouseHeld_.erase(e.mouse);
                break;
            case RawEvent::Kind::PadAdded:
                ++pads_;
                break;
            case RawEvent::Kind::PadRemoved:
                // Floored at zero, so a removal without a matching add cannot make the count
                // negative. While another controller remains, the shared axes and buttons are left
                // as they are.
                pads_ = std::max(0, pads_ - 1);
                if (pads_ == 0) {
                    padAxes_.fill(0);
                    // Escape must be released before padHeld_ is cleared, since that set tells
                    // whether B was down.
                    if (padHeld_.count(PadButton::B) && held_.erase(Key::Escape))
                        upThisFrame_.insert(Key::Escape);
                    padHeld_.clear();
                }
                break;
            case RawEvent::Kind::PadAxis: {
                const auto i = static_cast<size_t>(e.axis);
                // PadAxis::Unknown lies outside the array, and std::clamp below could not bring a
                // NaN into range.
                if (i >= padAxes_.size() || !std::isfinite(e.value)) break;
                const bool trigger = e.axis == PadAxis::TriggerLeft || e.axis == PadAxis::TriggerRight;
                // A trigger value of -0.2 becomes 0, while a stick keeps it; 1.3 becomes 1 for
                // both.
                padAxes_[i] = std::clamp(e.value, trigger ? 0.0f : -1.0f, 1.0f);
                break;
            }
            case RawEvent::Kind::PadDown:
                // A repeated down for a held button ends here, so it raises no new edge.
                if (e.pad == PadButton::Unknown || !padHeld_.insert(e.pad).second) break;
                padDownThisFrame_.insert(e.pad);
                // B is the Back button, as Escape is on a keyboard.
                if (e.pad == PadButton::B && held_.insert(Key::Escape).second)
                    downThisFrame_.insert(Key::Escape);
                break;
            case RawEvent::Kind::PadUp:
                // A button not held, such as one cleared by a removal, has nothing to release.
                if (!padHeld_.erase(e.pad)) break;
                if (e.pad == PadButton::B && held_.erase(Key::Escape)) upThisFrame_.insert(Key::Escape);
                break;
        }
    }
    queue_.clear();
}

}  // namespace engine
