#pragma once

#include <cstdint>

namespace engine {

// The game clock, as the main loop advances it. Game code reads these; it never reads a wall
// clock. During FixedUpdate, deltaTime() is the fixed step.
class Time {
public:
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledFrameTime() { return deltaTime_; }
    static double timeAsDouble() { return time_; }
    static float time() { return static_cast<float>(time_); }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static uint64_t frameCount() { return frameCount_; }
    static bool inFixedStep() { return inFixedStep_; }
    // 0 or less: as fast as the clock allows.
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // The main loop's side.
    static void Reset();
    static void BeginFrame(float dt);
    static void SetInFixedStep(bool v) { inFixedStep_ = v; }

private:
    static inline float deltaTime_ = 0;
    static inline double time_ = 0;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline uint64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
    static inline int targetFrameRate_ = -1;
};

}  // namespace engine
