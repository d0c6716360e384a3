#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

enum class Key { Escape, Up, Down, Left, Right, W, A, S, D, Space, Enter, Q, E, P, R, N, H, F1, Unknown };
// "escape", "up", "left", "w", "space", "enter", "h", "f1", ... ; Key::Unknown for anything else.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class MouseButton { Left, Right, Middle, Unknown };
// "left", "right", "middle"; MouseButton::Unknown for anything else.
MouseButton MouseButtonFromName(std::string_view name);

// A game controller in the standard layout. Sticks run from -1 to 1 (x right, y down, as the
// controller reports them); triggers from 0 to 1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Unknown };
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Unknown
};
// "leftx", "lefty", "rightx", "righty", "triggerleft", "triggerright".
PadAxis PadAxisFromName(std::string_view name);
// "a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder", "dpup", "dpdown", ...
PadButton PadButtonFromName(std::string_view name);

struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended };
    int fingerId = 0;
    Vec2 position;  // screen pixels, y up from the bottom
    Vec2 deltaPosition;
    Phase phase = Phase::Began;
};

// Touches and keys as of this frame. The back end (window events or a scenario script) feeds raw
// events at any time; BeginFrame applies them in order, so a frame sees one consistent state.
// Touches keep the order in which their fingers went down.
class Input {
public:
    // Back end side.
    void FingerDown(int fingerId, Vec2 position);
    void FingerMove(int fingerId, Vec2 position);
    void FingerUp(int fingerId, Vec2 position);
    void KeyDown(Key key);
    void KeyUp(Key key);
    void MouseButtonDown(MouseButton button);
    void MouseButtonUp(MouseButton button);
    // Controllers come and go while the game runs; the last one removed releases everything it
    // held, so a pulled cable never leaves a pedal pressed.
    void PadAdded();
    void PadRemoved();
    void PadAxisMoved(PadAxis axis, float value);
    void PadButtonDown(PadButton button);
    void PadButtonUp(PadButton button);
    void BeginFrame();
    void Clear();

    // Game side.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(index); }
    const std::vector<Touch>& touches() const { return touches_; }
    bool GetKey(Key key) const { return held_.count(key) != 0; }
    bool GetKeyDown(Key key) const { return downThisFrame_.count(key) != 0; }
    bool GetKeyUp(Key key) const { return upThisFrame_.count(key) != 0; }
    bool GetMouseButton(MouseButton button) const { return mouseHeld_.count(button) != 0; }
    int padCount() const { return pads_; }
    float GetPadAxis(PadAxis axis) const;
    bool GetPadButton(PadButton button) const { return padHeld_.count(button) != 0; }
    bool GetPadButtonDown(PadButton button) const { return padDownThisFrame_.count(button) != 0; }

    // The finger id a window's mouse stands for; real touches use 1 and up.
    static constexpr int kMouseFinger = 0;

    // The pointer changes of this frame, in order, for the UI event dispatch.
    struct PointerAction {
        enum class Kind { Down, Move, Up };
        Kind kind;
        int fingerId;
        Vec2 position;
    };
    const std::vector<PointerAction>& pointerActions() const { return actions_; }

    // The running engine's input (a service of Engine::Current()).
    static Input& Current();

private:
    struct RawEvent {
        enum class Kind {
            FingerDown,
            FingerMove,
            FingerUp,
            KeyDown,
            KeyUp,
            MouseDown,
            MouseUp,
            PadAdded,
            PadRemoved,
            PadAxis,
            PadDown,
            PadUp
        } kind = Kind::FingerDown;
        int fingerId = 0;
        Vec2 position;
        Key key = Key::Unknown;
        MouseButton mouse = MouseButton::Unknown;
        PadAxis axis = PadAxis::Unknown;
        PadButton pad = PadButton::Unknown;
        float value = 0;

        static RawEvent Of(Kind kind, int fingerId = 0, Vec2 position = {}) {
            RawEvent e;
            e.kind = kind;
            e.fingerId = fingerId;
            e.position = position;
            return e;
        }
    };
    static constexpr size_t kPadAxes = static_cast<size_t>(PadAxis::Unknown);
    std::vector<RawEvent> queue_;
    std::vector<Touch> touches_;
    std::vector<PointerAction> actions_;
    std::set<Key> held_, downThisFrame_, upThisFrame_;
    std::set<MouseButton> mouseHeld_;
    int pads_ = 0;
    std::array<float, kPadAxes> padAxes_{};
    std::set<PadButton> padHeld_, padDownThisFrame_;
};

}  // namespace engine
