#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace engine {

// Paces a real-time loop to the frame rate the game asks for by sleeping until the next frame is
// due: the loop never spins, so a still screen costs next to nothing. Frames are due on a fixed
// grid (no drift from the sleep's own lateness); a frame that ran long starts the grid afresh
// instead of rushing the ones after it. A display that waits for its vertical blank has already
// used up the frame's time, and then no sleep is added.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // The rate of a game that has asked for none, and the longest frame time handed on (a stall
    // must not throw the car through a wall).
    static constexpr int kDefaultFps = 60;
    static constexpr double kMaxFrameSec = 0.1;

    // The clock and the sleep, replaceable so the pacing can be checked without waiting.
    struct TimeSource {
        std::function<Clock::time_point()> now = [] { return Clock::now(); };
        std::function<void(Clock::time_point)> sleepUntil = [](Clock::time_point t) {
            std::this_thread::sleep_until(t);
        };
    };

    FramePacer();
    explicit FramePacer(TimeSource source);

    // The wanted time between frames: 1 / targetFps, or the default rate for 0 or less.
    static double FramePeriodSec(int targetFps);
    // Waits (sleeping) until the next frame is due and returns the time since the last one.
    float NextFrameDt(int targetFps);
    // After a pause the time away is not a frame.
    void Restart();

private:
    TimeSource source_;
    Clock::time_point last_;
    Clock::time_point due_;
};

}  // namespace engine
