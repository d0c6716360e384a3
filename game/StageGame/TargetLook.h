#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {
class QuadRenderer;
class SceneObject;
}  // namespace engine

namespace game {

// How a target is drawn while driving, whatever the stage flow does with its object: a target
// still to come is drawn in its course colours, the one to reach now gets a pulsing outline around
// it as well, and one already reached stays faintly drawn, so the driver sees the whole task at
// any moment and which part of it is next. The drawing lives apart from the target's object,
// which the flow hides before and after the target is live.
class TargetLook : public engine::Component {
public:
    enum class State { Upcoming, Next, Reached };

    // The target's own object: shown exactly while the target is live.
    engine::SceneObject* targetObject = nullptr;
    // The target's fill and edge, in their course colours as built.
    std::vector<engine::QuadRenderer*> quads;
    // A hold box's own look paints its fill and edge while the box is live (red and green by the
    // car's place); this look takes them over only before and after.
    bool paintedWhileLive = false;
    // The outline drawn around the target while it is the next one, in a colour nothing else on a
    // course has (the paint is white and yellow, the areas blue, the boxes yellow, green and red).
    std::vector<engine::QuadRenderer*> markQuads;
    engine::Color markColor = engine::Color::RGBA8(240, 70, 220);

    static constexpr float kReachedAlpha = 0.35f;
    static constexpr float kMarkHz = 1.2f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    State state() const { return state_; }

private:
    void Paint();

    std::vector<engine::Color> baseColors_;
    bool wasLive_ = false;
    State state_ = State::Upcoming;
};

}  // namespace game
