/*
 * Advances the game by one frame, calling the scene manager and the phase hooks in a fixed order.
 * Time too short for a fixed step stays in the accumulator for the next frame.
 */
#include "engine/core/MainLoop.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

int MainLoop::AddHook(Phase phase, std::function<void()> hook) {
    const int id = nextId_++;
    hooks_.push_back({id, phase, std::move(hook)});
    return id;
}

void MainLoop::RemoveHook(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void MainLoop::Run(Phase phase) {
    // Iterates over a copy so that a hook may add or remove hooks; such changes take effect from
    // the next Run.
    const auto hooks = hooks_;
    for (const Hook& h : hooks) {
        if (h.phase == phase) h.fn();
    }
}

void MainLoop::Frame(float dtSec) {
    Time::BeginFrame(dtSec);
    Run(Phase::Input);
    scenes_.RunStart();

    fixedAccumulatorSec_ += dtSec;
    const double step = Time::fixedDeltaTime();
    fixedStepsLastFrame_ = 0;
    while (fixedAccumulatorSec_ + 1e-9 >= step) {
        fixedAccumulatorSec_ -= step;
        if (fixedStepsLastFrame_ == kMaxFixedStepsPerFrame) {
            // Drops the backlog after eight steps. With a 0.02 s step, a 0.5 s frame runs 0.16 s
            // of steps and keeps only 0.02 s for the next frame.
            fixedAccumulatorSec_ = std::min(fixedAccumulatorSec_, step);
            break;
        }
        ++fixedStepsLastFrame_;
        Time::SetInFixedStep(true);
        scenes_.RunFixedUpdate();
        Run(Phase::FixedStep);
        Time::SetInFixedStep(false);
    }

    scenes_.RunStart();
    scenes_.RunUpdate();
    scenes_.RunTasks();
    Run(Phase::LateUpdate);
    scenes_.EndOfFrame();
    Run(Phase::Render);
}

}  // namespace engine
