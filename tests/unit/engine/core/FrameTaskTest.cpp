/*
 * Steps a real engine by hand with fixed frame times and checks when coroutine tasks resume and
 * what ends them. The fixture loads a scene with one object, a test starts a task on that object's
 * Runner, and the task reports through pointers to locals of the test. Since a task ends silently,
 * the tests take a count, run more frames and compare.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

struct Runner : Component {};

struct TaskFixture : ::testing::Test {
    Engine eng;
    SceneObject* obj = nullptr;
    Runner* runner = nullptr;
    void SetUp() override {
        // The builder runs again at a later load of "S" and points obj and runner at the new
        // objects.
        eng.scenes().Register("S", [&](Scene& s) {
            obj = &s.CreateObject("Owner");
            runner = &obj->AddComponent<Runner>();
        });
        eng.scenes().LoadSceneNow("S");
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) eng.loop().Frame(dt);
    }
};

// Has no end of its own, so the engine has to end it. It counts before it waits: the value is 1
// for the start plus 1 for each frame that resumed it.
FrameTask CountFrames(int* counter) {
    for (;;) {
        ++*counter;
        co_await NextFrame{};
    }
}

FrameTask WaitThenMark(double seconds, uint64_t* frameMarked, bool* done) {
    co_await WaitSeconds{seconds};
    *frameMarked = Time::frameCount();
    *done = true;
}

TEST_F(TaskFixture, FirstStepRunsAtOnceThenOncePerFrame) {
    int counter = 0;
    runner->StartTask(CountFrames(&counter));
    EXPECT_EQ(counter, 1);
    Frames(3);
    EXPECT_EQ(counter, 4);
}

TEST_F(TaskFixture, OneSecondAtSixtyFramesEndsOnFrameSixty) {
    uint64_t marked = 0;
    bool done = false;
    runner->StartTask(WaitThenMark(1.0, &marked, &done));
    // 59 frames are about 0.983 s, still short of the second; the 60th completes it.
    Frames(59);
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(marked, 60u);
}

TEST_F(TaskFixture, TaskEndsWhenItsObjectIsDeactivatedAndDoesNotComeBack) {
    int counter = 0;
    runner->StartTask(CountFrames(&counter));
    Frames(2);
    obj->SetActive(false);
    const int atStop = counter;
    Frames(3);
    obj->SetActive(true);
    Frames(3);
    EXPECT_EQ(counter, atStop);
    // An empty task list shows that the task was removed, not merely paused.
    EXPECT_EQ(eng.scenes().tasks().count(), 0u);
}

TEST_F(TaskFixture, TaskEndsWhenItsObjectIsDestroyedOrTheSceneChanges) {
    int a = 0;
    runner->StartTask(CountFrames(&a));
    eng.scenes().Destroy(*obj);
    // The task may still step in this frame, so the count to compare with is taken after it.
    Frames(1);  // the destroy happens at the end of this frame
    const int atDestroy = a;
    Frames(3);
    EXPECT_EQ(a, atDestroy);

    // The destroyed object took its Runner with it; loading again supplies a live one.
    eng.scenes().LoadSceneNow("S");
    int b = 0;
    runner->StartTask(CountFrames(&b));
    eng.scenes().LoadScene("S");
    Frames(1);
    const int atLoad = b;
    Frames(2);
    EXPECT_EQ(b, atLoad);
}

FrameTask HideOwnerThenContinue(SceneObject* owner, int* stepsAfterHide) {
    co_await NextFrame{};
    owner->SetActive(false);
    ++*stepsAfterHide;  // runs: a task stopped by itself ends at its next wait
    co_await NextFrame{};
    ++*stepsAfterHide;
}

TEST_F(TaskFixture, TaskThatHidesItsOwnObjectEndsAtItsNextWait) {
    int steps = 0;
    runner->StartTask(HideOwnerThenContinue(obj, &steps));
    Frames(4);
    EXPECT_EQ(steps, 1);
}

TEST_F(TaskFixture, StopTaskEndsOnlyThatTask) {
    int a = 0, b = 0;
    TaskHandle ha = runner->StartTask(CountFrames(&a));
    runner->StartTask(CountFrames(&b));
    runner->StopTask(ha);
    EXPECT_FALSE(ha.valid());
    Frames(2);
    // The first step ran inside StartTask, before the stop, so a stays at 1 while b reaches 1 + 2
    // = 3.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

TEST_F(TaskFixture, UntilWaitsForTheCondition) {
    bool ready = false;
    bool done = false;
    // The pointers are parameters because a coroutine copies those into its own frame; captures
    // would stay in the lambda object and dangle if it went first.
    auto task = [](bool* ready, bool* done) -> FrameTask {
        co_await Until{[ready] { return *ready; }};
        *done = true;
    };
    runner->StartTask(task(&ready, &done));
    Frames(3);
    EXPECT_FALSE(done);
    ready = true;
    Frames(1);
    EXPECT_TRUE(done);
}

TEST_F(TaskFixture, InactiveObjectCannotStartATask) {
    int counter = 0;
    obj->SetActive(false);
    TaskHandle h = runner->StartTask(CountFrames(&counter));
    EXPECT_FALSE(h.valid());
    // Zero, not one: even the immediate first step must not run.
    EXPECT_EQ(counter, 0);
}

}  // namespace
