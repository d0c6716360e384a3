#pragma once

#include <functional>
#include <vector>

#include "engine/core/SceneManager.h"

namespace engine {

// One frame, in this order: input events; Start for new components; fixed steps (FixedUpdate,
// then the physics step and its contact events, every 0.02 s of game time); Start for components
// enabled meanwhile; Update; frame tasks; on-screen control callbacks; pending destroys and a
// requested scene load; render.
class MainLoop {
public:
    enum class Phase { Input, FixedStep, LateUpdate, Render };

    explicit MainLoop(SceneManager& scenes) : scenes_(scenes) {}

    // Hooks of one phase run in the order they were added; the id removes one.
    int AddHook(Phase phase, std::function<void()> hook);
    void RemoveHook(int id);

    void Frame(float dtSec);
    int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // A long stall (a debugger, a slow disk) must not turn into a burst of physics steps.
    static constexpr int kMaxFixedStepsPerFrame = 8;

private:
    void Run(Phase phase);

    struct Hook {
        int id;
        Phase phase;
        std::function<void()> fn;
    };
    SceneManager& scenes_;
    std::vector<Hook> hooks_;
    int nextId_ = 1;
    double fixedAccumulatorSec_ = 0;
    int fixedStepsLastFrame_ = 0;
    bool quitRequested_ = false;
};

}  // namespace engine
