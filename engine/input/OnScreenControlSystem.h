#pragma once

#include "engine/input/OnScreenControls.h"

namespace engine {

class Engine;

// Owns the engine's OnScreenControls service for its lifetime and runs the per-frame callbacks
// in the main loop's late-update phase.
class OnScreenControlSystem {
public:
    explicit OnScreenControlSystem(Engine& engine);
    ~OnScreenControlSystem();
    OnScreenControlSystem(const OnScreenControlSystem&) = delete;
    OnScreenControlSystem& operator=(const OnScreenControlSystem&) = delete;

    OnScreenControls& controls() { return controls_; }

private:
    Engine& engine_;
    OnScreenControls controls_;
    int hookId_ = 0;
};

}  // namespace engine
