/*
 * Restarts and advances the game clock; a reset leaves the fixed step length unchanged.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::Reset() {
    deltaTime_ = 0;
    time_ = 0;
    frameCount_ = 0;
    inFixedStep_ = false;
    targetFrameRate_ = -1;
}

void Time::BeginFrame(float dt) {
    deltaTime_ = dt;
    time_ += dt;
    ++frameCount_;
}

}  // namespace engine
