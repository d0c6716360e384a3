#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

#include "engine/core/Engine.h"

namespace engine {
namespace {
constexpr std::array<std::pair<Key, std::string_view>, 16> kKeyNames{{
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
}};
}  // namespace

Key KeyFromName(std::string_view name) {
    for (auto [key, n] : kKeyNames) {
        if (n == name) return key;
    }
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
    queue_.push_back({RawEvent::Kind::FingerDown, fingerId, position});
}
void Input::FingerMove(int fingerId, Vec2 position) {
    queue_.push_back({RawEvent::Kind::FingerMove, fingerId, position});
}
void Input::FingerUp(int fingerId, Vec2 position) {
    queue_.push_back({RawEvent::Kind::FingerUp, fingerId, position});
}
void Input::KeyDown(Key key) {
    queue_.push_back({RawEvent::Kind::KeyDown, 0, {}, key});
}
void Input::KeyUp(Key key) {
    queue_.push_back({RawEvent::Kind::KeyUp, 0, {}, key});
}

void Input::Clear() {
    queue_.clear();
    touches_.clear();
    actions_.clear();
    held_.clear();
    downThisFrame_.clear();
    upThisFrame_.clear();
}

void Input::BeginFrame() {
    // Fingers lifted last frame leave the list now; the rest become stationary until they move.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (Touch& t : touches_) {
        t.phase = Touch::Phase::Stationary;
        t.deltaPosition = {};
    }
    actions_.clear();
    downThisFrame_.clear();
    upThisFrame_.clear();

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
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                if (it->phase != Touch::Phase::Began) it->phase = Touch::Phase::Moved;
                actions_.push_back({PointerAction::Kind::Move, e.fingerId, e.position});
                break;
            }
            case RawEvent::Kind::FingerUp: {
                auto it = find(e.fingerId);
                if (it == touches_.end()) break;
                it->position = e.position;
                it->phase = Touch::Phase::Ended;
                actions_.push_back({PointerAction::Kind::Up, e.fingerId, e.position});
                break;
            }
            case RawEvent::Kind::KeyDown:
                if (held_.insert(e.key).second) downThisFrame_.insert(e.key);
                break;
            case RawEvent::Kind::KeyUp:
                if (held_.erase(e.key)) upThisFrame_.insert(e.key);
                break;
        }
    }
    queue_.clear();
}

}  // namespace engine
