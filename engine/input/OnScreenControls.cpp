/*
 * Keeps two lists: axes looked up by name, and callbacks run once per frame. An axis and its
 * registry point at each other, so tracking, untracking and destruction update both sides.
 * Callbacks run from a copy of their list, which leaves them free to add or remove entries during
 * the pass.
 */
#include "engine/input/OnScreenControls.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/input/AxisInput.h"

namespace engine {

// An axis that outlives the registry would otherwise keep a dangling pointer to it.
OnScreenControls::~OnScreenControls() {
    for (AxisInput* axis : tracked_) axis->registry_ = nullptr;
}

void OnScreenControls::StartTracking(AxisInput& axis) {
    // Tracking an axis again keeps its place in the order, so it does not regain a shared name
    // from a later axis.
    if (axis.registry_ == this) return;
    // The old registry's StopTracking also zeroes the axis, so a moved axis starts here at 0.
    if (axis.registry_) axis.registry_->StopTracking(axis);
    axis.registry_ = this;
    tracked_.push_back(&axis);
}

void OnScreenControls::StopTracking(AxisInput& axis) {
    axis.value_ = 0;
    if (axis.registry_ != this) return;
    axis.registry_ = nullptr;
    std::erase(tracked_, &axis);
}

float OnScreenControls::GetAxis(std::string_view name) const {
    for (auto it = tracked_.rbegin(); it != tracked_.rend(); ++it) {
        if ((*it)->name() == name) return (*it)->value();
    }
    return 0;
}

int OnScreenControls::AddPerFrame(std::function<void()> callback) {
    assert(callback && "a per-frame callback needs a function");
    const int id = nextId_++;
    // Held by shared pointer so that the snapshot in RunPerFrame shares the function, and state it
    // changes in itself lasts from frame to frame.
    callbacks_.push_back({id, std::make_shared<std::function<void()>>(std::move(callback)), false, {}});
    return id;
}

int OnScreenControls::AddPerFrame(const Component& owner, std::function<void()> callback) {
    assert(callback && "a per-frame callback needs a function");
    const int id = nextId_++;
    callbacks_.push_back(
        {id, std::make_shared<std::function<void()>>(std::move(callback)), true, owner.handle()});
    return id;
}

void OnScreenControls::RemovePerFrame(int id) {
    std::erase_if(callbacks_, [id](const Callback& c) { return c.id == id; });
}

bool OnScreenControls::Registered(int id) const {
    return std::any_of(callbacks_.begin(), callbacks_.end(), [id](const Callback& c) { return c.id == id; });
}

void OnScreenControls::RunPerFrame() {
    // The snapshot keeps each function alive while it runs, even if it removes itself.
    const std::vector<Callback> snapshot = callbacks_;
    for (const Callback& c : snapshot) {
        // The snapshot still lists callbacks removed during this pass, so the live list decides.
        if (!Registered(c.id)) continue;
        // An earlier callback may have loaded a scene and so destroyed this one's owner.
        if (c.owned && !c.owner) continue;
        (*c.fn)();
    }
    // Done after the loop, so owners destroyed during this pass are dropped too.
    std::erase_if(callbacks_, [](const Callback& c) { return c.owned && !c.owner; });
}

OnScreenControls& OnScreenControls::Current() {
    OnScreenControls* controls = TryCurrent();
    assert(controls && "the engine has no on-screen control service (create an OnScreenControlSystem)");
    return *controls;
}

OnScreenControls* OnScreenControls::TryCurrent() {
    Engine* eng = Engine::TryCurrent();
    return eng ? eng->GetService<OnScreenControls>() : nullptr;
}

}  // namespace engine
