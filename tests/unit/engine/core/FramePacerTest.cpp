#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FramePacer.h"

using engine::FramePacer;
using namespace std::chrono_literals;

namespace {

// A clock that moves only when told: each frame's work takes `workTime`, and a sleep moves the
// clock to its deadline (never earlier), recording how long it slept.
struct FakeTime {
    FramePacer::Clock::time_point t{};
    FramePacer::Clock::duration workTime{};
    std::vector<double> sleptMs;
    FramePacer::TimeSource Source() {
        return {[this] { return t; },
                [this](FramePacer::Clock::time_point until) {
                    sleptMs.push_back(std::chrono::duration<double, std::milli>(until - t).count());
                    if (until > t) t = until;
                }};
    }
    void Work() { t += workTime; }
};

TEST(FramePacer, ARateOfZeroOrLessMeansTheDefaultRate) {
    EXPECT_DOUBLE_EQ(FramePacer::FramePeriodSec(0), 1.0 / FramePacer::kDefaultFps);
    EXPECT_DOUBLE_EQ(FramePacer::FramePeriodSec(-1), 1.0 / 60);
    EXPECT_DOUBLE_EQ(FramePacer::FramePeriodSec(30), 1.0 / 30);
}

// A light frame sleeps away the rest of its time and no more: the frames come at the rate asked,
// each one sixtieth of a second, and nothing is left to spin on.
TEST(FramePacer, ALightFrameSleepsTheRestOfItsTime) {
    FakeTime time;
    time.workTime = 2ms;
    FramePacer pacer(time.Source());
    for (int i = 0; i < 10; ++i) {
        time.Work();
        EXPECT_NEAR(pacer.NextFrameDt(60), 1.0 / 60, 1e-6);
    }
    ASSERT_EQ(time.sleptMs.size(), 10u);
    for (double ms : time.sleptMs) EXPECT_NEAR(ms, 1000.0 / 60 - 2, 1e-3);
}

// A frame that takes longer than its time is not slept after, and a long stall neither rushes
// the frames after it nor reaches the game as one huge step.
TEST(FramePacer, LateFramesAreNotSleptAfterAndAStallIsCapped) {
    FakeTime time;
    FramePacer pacer(time.Source());
    time.workTime = 20ms;
    time.Work();
    EXPECT_NEAR(pacer.NextFrameDt(60), 0.020, 1e-6);
    EXPECT_TRUE(time.sleptMs.empty());

    time.t += 2s;  // the window was dragged
    EXPECT_FLOAT_EQ(pacer.NextFrameDt(60), static_cast<float>(FramePacer::kMaxFrameSec));
    time.workTime = 1ms;
    time.Work();
    EXPECT_NEAR(pacer.NextFrameDt(60), 1.0 / 60, 1e-6) << "the next frame keeps the rate again";
}

TEST(FramePacer, RestartForgetsTheTimeAway) {
    FakeTime time;
    FramePacer pacer(time.Source());
    time.t += 5s;
    pacer.Restart();
    time.workTime = 1ms;
    time.Work();
    EXPECT_NEAR(pacer.NextFrameDt(60), 1.0 / 60, 1e-6);
}

}  // namespace
