/*
 * Turns a wanted frame rate into sleeps on a grid of due times and reports how long each frame
 * took, capped at kMaxFrameSec.
 */
#include "engine/core/FramePacer.h"

#include <algorithm>

namespace engine {

FramePacer::FramePacer() : FramePacer(TimeSource{}) {}

FramePacer::FramePacer(TimeSource source) : source_(std::move(source)) {
    Restart();
}

double FramePacer::FramePeriodSec(int targetFps) {
    return 1.0 / (targetFps > 0 ? targetFps : kDefaultFps);
}

void FramePacer::Restart() {
    last_ = source_.now();
    due_ = last_;
}

float FramePacer::NextFrameDt(int targetFps) {
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FramePeriodSec(targetFps)));
    due_ += period;
    Clock::time_point now = source_.now();
    // At 60 fps the period is about 16.7 ms: a frame 5 ms late skips the sleep but keeps the grid,
    // while one 20 ms late moves the grid to now.
    if (now < due_) {
        source_.sleepUntil(due_);
        now = std::max(source_.now(), due_);
    } else if (now - due_ > period) {
        // More than a whole frame late: start the grid from here rather than hurry to catch up.
        due_ = now;
    }
    const double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return static_cast<float>(std::min(dt, kMaxFrameSec));
}

}  // namespace engine
