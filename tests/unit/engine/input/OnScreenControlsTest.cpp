/*
 * Covers the two services of the on-screen controls: a registry that publishes axis values by
 * name, and callbacks run once per frame. The axis tests need no engine, since the registry reads
 * the tracked axis objects directly. The callback tests step a real loop, into which
 * OnScreenControlSystem hooks its registry for as long as it lives. Several of them change the
 * callback list while it is being run, or end the life of one side before the other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/AxisInput.h"
#include "engine/input/OnScreenControlSystem.h"
#include "engine/input/OnScreenControls.h"

using namespace engine;

namespace {

using Strings = std::vector<std::string>;

TEST(AxisRegistry, TrackedAxisIsPublishedUnderItsName) {
    OnScreenControls controls;
    AxisInput horizontal("Horizontal");
    horizontal.SetValue(0.5f);
    EXPECT_EQ(controls.GetAxis("Horizontal"), 0.0f) << "not tracked yet";
    controls.StartTracking(horizontal);
    EXPECT_EQ(controls.GetAxis("Horizontal"), 0.5f);
    horizontal.SetValue(-0.25f);
    EXPECT_EQ(controls.GetAxis("Horizontal"), -0.25f) << "read live, not copied at tracking";
    // A name nobody tracks reads as zero, not as an error.
    EXPECT_EQ(controls.GetAxis("Vertical"), 0.0f);
}

TEST(AxisRegistry, StopTrackingWithdrawsAndResetsToZero) {
    OnScreenControls controls;
    AxisInput horizontal("Horizontal");
    controls.StartTracking(horizontal);
    horizontal.SetValue(0.8f);
    controls.StopTracking(horizontal);
    EXPECT_EQ(horizontal.value(), 0.0f);
    EXPECT_FALSE(horizontal.tracked());
    // The wheel keeps writing after it was withdrawn (it may run one more step); nobody sees it.
    horizontal.SetValue(0.3f);
    EXPECT_EQ(controls.GetAxis("Horizontal"), 0.0f);
    // Tracking again publishes again.
    controls.StartTracking(horizontal);
    // The 0.3 was written while untracked. StartTracking keeps the axis's present value; only
    // StopTracking resets it.
    EXPECT_EQ(controls.GetAxis("Horizontal"), 0.3f);
}

TEST(AxisRegistry, LatestTrackedAxisOfANameWinsUntilWithdrawn) {
    OnScreenControls controls;
    AxisInput leftWheel("Horizontal"), rightWheel("Horizontal");
    leftWheel.SetValue(-1);
    rightWheel.SetValue(1);
    controls.StartTracking(leftWheel);
    controls.StartTracking(rightWheel);
    // Moving the left wheel to the end here would make the next read -1 instead of 1.
    controls.StartTracking(leftWheel);  // already tracked: no change of order
    EXPECT_EQ(controls.GetAxis("Horizontal"), 1.0f);
    // The left wheel has been tracked all along, so its -1 shows again without a new
    // StartTracking.
    controls.StopTracking(rightWheel);
    EXPECT_EQ(controls.GetAxis("Horizontal"), -1.0f);
}

TEST(AxisRegistry, DestroyedAxisLeavesTheRegistry) {
    OnScreenControls controls;
    {
        // Leaves scope while still tracked. Its destruction has to take it out of the registry, or
        // the read below would reach a dead object.
        AxisInput temporary("Horizontal");
        temporary.SetValue(1);
        controls.StartTracking(temporary);
    }
    EXPECT_EQ(controls.GetAxis("Horizontal"), 0.0f);
    // And the other way round: an axis outliving its registry is simply untracked.
    AxisInput survivor("Horizontal");
    {
        OnScreenControls shortLived;
        shortLived.StartTracking(survivor);
    }
    EXPECT_FALSE(survivor.tracked());
    OnScreenControls other;
    other.StartTracking(survivor);
    EXPECT_TRUE(survivor.tracked());
}

// Per-frame callbacks through the main loop.
struct PerFrame : ::testing::Test {
    Strings journal;
    Engine eng;
    // Declared after the engine so that it is destroyed first, while the loop it is hooked into
    // still exists. The reference below needs the system to be built before it.
    OnScreenControlSystem system{eng};
    OnScreenControls& controls = system.controls();

    void Frame() { eng.loop().Frame(1.0f / 60); }
};

TEST_F(PerFrame, RunOncePerFrameAfterUpdate) {
    struct Updater : Component {
        Strings* journal = nullptr;
        void Update() override { journal->push_back("Update"); }
    };
    eng.scenes().Register("S",
                          [&](Scene& s) { s.CreateObject("U").AddComponent<Updater>().journal = &journal; });
    eng.scenes().LoadSceneNow("S");
    controls.AddPerFrame([&] { journal.push_back("step"); });
    Frame();
    Frame();
    EXPECT_EQ(journal, (Strings{"Update", "step", "Update", "step"}));
    EXPECT_EQ(&OnScreenControls::Current(), &controls);
}

TEST_F(PerFrame, CallbackCanRemoveItselfAndOthers) {
    int selfId = 0, laterId = 0;
    // Both ids are captured by reference because they are assigned only after the lambda is made.
    // They are set by the time the first frame calls it.
    selfId = controls.AddPerFrame([&] {
        journal.push_back("once");
        controls.RemovePerFrame(selfId);
        controls.RemovePerFrame(laterId);
    });
    laterId = controls.AddPerFrame([&] { journal.push_back("later"); });
    controls.AddPerFrame([&] { journal.push_back("steady"); });
    Frame();
    Frame();
    // "later" is removed before its turn in the very same run, so it never appears, and the
    // removals don't make the run skip "steady".
    EXPECT_EQ(journal, (Strings{"once", "steady", "steady"}));
}

TEST_F(PerFrame, CallbackAddedDuringTheRunStartsNextFrame) {
    bool added = false;
    controls.AddPerFrame([&] {
        journal.push_back("first");
        // Without the flag each frame would add one more callback.
        if (!added) {
            added = true;
            controls.AddPerFrame([&] { journal.push_back("added"); });
        }
    });
    Frame();
    EXPECT_EQ(journal, (Strings{"first"}));
    Frame();
    EXPECT_EQ(journal, (Strings{"first", "first", "added"}));
}

TEST_F(PerFrame, OwnedCallbackEndsWithItsObject) {
    struct Control : Component {};
    Component* owner = nullptr;
    eng.scenes().Register("S", [&](Scene& s) { owner = &s.CreateObject("Wheel").AddComponent<Control>(); });
    eng.scenes().LoadSceneNow("S");
    // Passing the owner ties the callback to that component's object, so no id is kept and
    // RemovePerFrame isn't called.
    controls.AddPerFrame(*owner, [&] { journal.push_back("wheel step"); });
    Frame();
    eng.scenes().Destroy(owner->sceneObject());
    Frame();  // still runs: the object goes at the end of this frame, after the callbacks
    Frame();
    EXPECT_EQ(journal, (Strings{"wheel step", "wheel step"}));
}

TEST_F(PerFrame, RemovingAnUnknownIdIsHarmless) {
    controls.AddPerFrame([&] { journal.push_back("step"); });
    // Neither id belongs to the callback above, which must still run afterwards.
    controls.RemovePerFrame(0);
    controls.RemovePerFrame(12345);
    Frame();
    EXPECT_EQ(journal, (Strings{"step"}));
}

TEST(OnScreenControlSystem, WithdrawsItsServiceAndHook) {
    Engine eng;
    int runs = 0;
    {
        OnScreenControlSystem system(eng);
        system.controls().AddPerFrame([&] { ++runs; });
        eng.loop().Frame(1.0f / 60);
    }
    // TryCurrent gives null once the system is gone.
    EXPECT_EQ(OnScreenControls::TryCurrent(), nullptr);
    // A callback still hooked into the loop would raise the count to 2 here.
    eng.loop().Frame(1.0f / 60);
    EXPECT_EQ(runs, 1);
}

}  // namespace
