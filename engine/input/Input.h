#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

enum class Key { Escape, Up, Down, Left, Right, W, A, S, D, Space, Enter, Q, E, P, R, N, Unknown };
// "escape", "up", "left", "w", "space", "enter", ... ; Key::Unknown for anything else.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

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
    void BeginFrame();
    void Clear();

    // Game side.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(index); }
    const std::vector<Touch>& touches() const { return touches_; }
    bool GetKey(Key key) const { return held_.count(key) != 0; }
    bool GetKeyDown(Key key) const { return downThisFrame_.count(key) != 0; }
    bool GetKeyUp(Key key) const { return upThisFrame_.count(key) != 0; }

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
        enum class Kind { FingerDown, FingerMove, FingerUp, KeyDown, KeyUp } kind;
        int fingerId = 0;
        Vec2 position;
        Key key = Key::Unknown;
    };
    std::vector<RawEvent> queue_;
    std::vector<Touch> touches_;
    std::vector<PointerAction> actions_;
    std::set<Key> held_, downThisFrame_, upThisFrame_;
};

}  // namespace engine
