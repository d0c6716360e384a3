#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class AxisInput;
class Component;

// The on-screen control package's shared state: the registry of published axes and the
// callbacks controls run once per frame (after Update and the frame tasks). The running engine
// has one as a service, installed by OnScreenControlSystem.
class OnScreenControls {
public:
    OnScreenControls() = default;
    ~OnScreenControls();
    OnScreenControls(const OnScreenControls&) = delete;
    OnScreenControls& operator=(const OnScreenControls&) = delete;

    // Publishes the axis under its name; the axis most recently tracked wins a shared name.
    // An axis tracked by another registry moves here.
    void StartTracking(AxisInput& axis);
    // Withdraws the axis and sets its value to 0, tracked or not.
    void StopTracking(AxisInput& axis);
    // The tracked axis's value, or 0 when no axis of that name is tracked.
    float GetAxis(std::string_view name) const;

    // The id removes the callback. Callbacks added while the callbacks run start next frame;
    // one removed meanwhile (itself included) is not called again.
    int AddPerFrame(std::function<void()> callback);
    // Dropped once `owner`'s object is destroyed, so the callback never reaches a dead component.
    int AddPerFrame(const Component& owner, std::function<void()> callback);
    void RemovePerFrame(int id);
    void RunPerFrame();

    static OnScreenControls& Current();
    static OnScreenControls* TryCurrent();

private:
    struct Callback {
        int id;
        std::shared_ptr<std::function<void()>> fn;
        bool owned;
        Handle<Component> owner;
    };
    bool Registered(int id) const;

    std::vector<AxisInput*> tracked_;
    std::vector<Callback> callbacks_;
    int nextId_ = 1;
};

}  // namespace engine
