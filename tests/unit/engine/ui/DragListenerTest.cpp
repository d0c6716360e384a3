/*
 * Checks how a DragListener passes touches on to its target when fingers overlap, lift out of
 * turn, or lose the object they were on. Input goes in through the scene's Input, a Frame
 * dispatches it, and FakeControl writes each forwarded call into a list that the tests compare in
 * order. The newest finger to press is the one followed, and an overtaken finger stays silent
 * until it is released. WheelScene covers a listener on the control's own object; the last test
 * puts the target on another object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/IDragTarget.h"
#include "engine/ui/DragListener.h"
#include "support/UiScene.h"

using namespace engine;
using uitest::UiScene;

namespace {

using Strings = std::vector<std::string>;

// A control that records what its listener forwards: "down0", "drag1", "up1".
class FakeControl : public Component, public IDragTarget {
public:
    std::vector<std::string> calls;
    void OnTouchDown(const PointerEvent& e) override {
        calls.push_back("down" + std::to_string(e.pointerId));
    }
    void OnTouchDrag(const PointerEvent& e) override {
        calls.push_back("drag" + std::to_string(e.pointerId));
    }
    void OnTouchUp(const PointerEvent& e) override { calls.push_back("up" + std::to_string(e.pointerId)); }
};

// The steering wheel's set-up: the control adds the listener to its own object when created.
class Wheel : public FakeControl {
public:
    DragListener* listener = nullptr;
    // Runs once the wheel is in the scene, so any image the builder added beforehand is already
    // there for the listener to find.
    void Awake() override {
        listener = &sceneObject().AddComponent<DragListener>();
        listener->SetTarget(this);
    }
};

struct WheelScene : UiScene {
    static constexpr Vec2 kCentre{420, 300};
    SceneObject* wheelObject = nullptr;
    Wheel* wheel = nullptr;

    void BuildWheel(bool withImage) {
        Build([&](Scene& s) {
            SceneObject& canvas = MakeCanvas(s);
            wheelObject = withImage ? &MakeImage(s, "Wheel", canvas, kCentre, {340, 340})
                                    : &MakeRect(s, "Wheel", canvas, kCentre, {340, 340});
            // Switched off first, so a true value later can only have come from the listener.
            if (withImage) wheelObject->GetComponent<Image>()->raycastTarget = false;
            wheel = &wheelObject->AddComponent<Wheel>();
        });
        Frame();
    }
};

TEST_F(WheelScene, ObjectWithoutImageGetsAnInvisibleTouchTarget) {
    BuildWheel(false);
    const std::vector<Image*> images = wheelObject->GetComponents<Image>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(images[0]->raycastTarget);
    // Zero alpha draws nothing, yet the press below still lands, so touchability does not depend
    // on visible colour.
    EXPECT_EQ(images[0]->color.a, 0.0f);
    input.FingerDown(0, kCentre);
    Frame();
    EXPECT_EQ(wheel->calls, (Strings{"down0"}));
}

TEST_F(WheelScene, ExistingImageBecomesATouchTarget) {
    BuildWheel(true);
    const std::vector<Image*> images = wheelObject->GetComponents<Image>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(images[0]->raycastTarget);
    EXPECT_EQ(images[0]->color.a, 1.0f) << "the wheel's own picture stays visible";
}

TEST_F(WheelScene, SecondFingerTakesOverAndTheFirstIsIgnored) {
    BuildWheel(true);
    input.FingerDown(0, kCentre);
    input.FingerMove(0, kCentre + Vec2{30, 0});
    Frame();
    input.FingerDown(1, kCentre + Vec2{0, 50});
    input.FingerMove(0, kCentre + Vec2{60, 0});
    input.FingerMove(1, kCentre + Vec2{0, 60});
    Frame();
    input.FingerUp(0, kCentre);
    input.FingerMove(1, kCentre + Vec2{0, 70});
    Frame();
    // Finger 0 has lifted by now, but it was no longer followed, so its release must not clear
    // finger 1.
    EXPECT_EQ(wheel->listener->followedPointer(), 1);
    input.FingerUp(1, kCentre);
    Frame();
    // Frame one gives down0 and drag0. In frame two down1 takes over, finger 0's move is dropped
    // and drag1 follows. Frame three drops finger 0's release and adds the second drag1, and the
    // last frame adds up1.
    EXPECT_EQ(wheel->calls, (Strings{"down0", "drag0", "down1", "drag1", "drag1", "up1"}));
    EXPECT_FALSE(wheel->listener->followedPointer().has_value());
}

TEST_F(WheelScene, AfterTheReleaseNoFingerIsFollowed) {
    BuildWheel(true);
    input.FingerDown(0, kCentre);
    input.FingerDown(1, kCentre);  // takes over
    input.FingerUp(1, kCentre);    // the followed finger lifts
    Frame();
    // Finger 0 is still down on the wheel but was overtaken; it stays ignored to its release.
    input.FingerMove(0, kCentre + Vec2{10, 0});
    input.FingerUp(0, kCentre);
    Frame();
    EXPECT_EQ(wheel->calls, (Strings{"down0", "down1", "up1"}));
    // A fresh touch is followed again.
    input.FingerDown(2, kCentre);
    input.FingerMove(2, kCentre + Vec2{5, 5});
    Frame();
    EXPECT_EQ(wheel->calls.back(), "drag2");
}

TEST_F(WheelScene, HidingTheWheelForgetsTheFinger) {
    BuildWheel(true);
    input.FingerDown(0, kCentre);
    Frame();
    wheelObject->SetActive(false);
    wheelObject->SetActive(true);
    // No frame runs between hiding and this check, so the finger is forgotten by the switch-off
    // itself, although it never lifted.
    EXPECT_FALSE(wheel->listener->followedPointer().has_value());
}

TEST_F(WheelScene, TargetOnADestroyedObjectIsDropped) {
    FakeControl* remote = nullptr;
    DragListener* listener = nullptr;
    Build([&](Scene& s) {
        SceneObject& canvas = MakeCanvas(s);
        listener = &MakeRect(s, "Pad", canvas, kCentre, {100, 100}).AddComponent<DragListener>();
        remote = &s.CreateObject("Remote").AddComponent<FakeControl>();
        listener->SetTarget(remote);
    });
    Frame();
    eng.scenes().Destroy(remote->sceneObject());
    // Destroy takes effect by the end of a frame, so the target is checked only after one has run.
    Frame();
    EXPECT_EQ(listener->target(), nullptr);
    input.FingerDown(0, kCentre);
    input.FingerUp(0, kCentre);
    Frame();  // must not reach the destroyed control
    EXPECT_FALSE(listener->followedPointer().has_value());
}

}  // namespace
