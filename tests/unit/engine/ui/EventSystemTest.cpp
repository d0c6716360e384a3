#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "support/UiScene.h"

using namespace engine;
using uitest::Names;
using uitest::PointerRecorder;
using uitest::UiScene;

namespace {

using Journal = std::vector<PointerRecorder::Entry>;
using Strings = std::vector<std::string>;

// Two side-by-side controls A (centre 400,300) and B (centre 1000,300), 200 px square, each with an
// image, a recorder and a button that counts its clicks.
struct TwoControls : UiScene {
    Journal journal;
    SceneObject* canvas = nullptr;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    int clicksA = 0, clicksB = 0;

    static constexpr Vec2 kA{400, 300};
    static constexpr Vec2 kB{1000, 300};

    void BuildControls(const std::function<void(Scene&)>& more = {}) {
        Build([&](Scene& s) {
            canvas = &MakeCanvas(s);
            a = &MakeControl(s, "A", kA, &clicksA);
            b = &MakeControl(s, "B", kB, &clicksB);
            if (more) more(s);
        });
        Frame();
    }
    SceneObject& MakeControl(Scene& s, const std::string& name, Vec2 at, int* clicks) {
        SceneObject& o = MakeImage(s, name, *canvas, at, {200, 200});
        o.AddComponent<PointerRecorder>(&journal);
        o.AddComponent<Button>().onClick = [clicks] { ++*clicks; };
        return o;
    }
};

TEST_F(TwoControls, TwoFingersDriveTwoControlsAtOnce) {
    BuildControls();
    input.FingerDown(0, kA);
    input.FingerDown(1, kB);
    Frame();
    input.FingerMove(0, kA + Vec2{10, 0});
    input.FingerMove(1, kB + Vec2{0, 10});
    Frame();
    input.FingerUp(1, kB);
    input.FingerUp(0, kA);
    Frame();
    EXPECT_EQ(Names(journal), (Strings{"A.down0", "B.down1", "A.drag0", "B.drag1", "B.up1", "A.up0"}));
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 1);
}

TEST_F(TwoControls, DragOverAnotherControlStaysWithThePressedOne) {
    BuildControls();
    input.FingerDown(0, kA);
    Frame();
    input.FingerMove(0, {700, 300});
    input.FingerMove(0, kB);
    Frame();
    input.FingerUp(0, kB);
    Frame();
    ASSERT_EQ(Names(journal), (Strings{"A.down0", "A.drag0", "A.drag0", "A.up0"}));
    // Every move is a drag with the step since the last one; the press position stays.
    EXPECT_EQ(journal[1].event.delta, (Vec2{300, 0}));
    EXPECT_EQ(journal[2].event.delta, (Vec2{300, 0}));
    EXPECT_EQ(journal[2].event.position, kB);
    EXPECT_EQ(journal[3].event.pressPosition, kA);
    EXPECT_EQ(journal[3].event.pressEventCamera, nullptr);
    EXPECT_EQ(clicksA, 0) << "released outside A";
    EXPECT_EQ(clicksB, 0) << "never pressed on B";
}

TEST_F(TwoControls, EventsInOneFrameKeepTheirOrder) {
    BuildControls();
    // A quick tap inside one frame, then the next finger.
    input.FingerDown(0, kA);
    input.FingerUp(0, kA);
    input.FingerDown(1, kA);
    Frame();
    EXPECT_EQ(Names(journal), (Strings{"A.down0", "A.up0", "A.down1"}));
    EXPECT_EQ(clicksA, 1);
}

TEST_F(TwoControls, TopMostGraphicTakesThePress) {
    SceneObject* cover = nullptr;
    SceneObject* child = nullptr;
    BuildControls([&](Scene& s) {
        // Created after A, so drawn over it; overlaps A's right half.
        cover = &MakeImage(s, "Cover", *canvas, {500, 300}, {200, 200});
        cover->AddComponent<PointerRecorder>(&journal);
        // A child is drawn after its parent, so it is on top of it even though A came first.
        child = &MakeImage(s, "Badge", *b, {20, 20}, {40, 40});
        child->AddComponent<PointerRecorder>(&journal);
    });
    input.FingerDown(0, {350, 300});   // A only
    input.FingerDown(1, {450, 300});   // A and the cover: the cover is on top
    input.FingerDown(2, {920, 220});   // B and its badge: the badge is on top
    input.FingerDown(3, {1050, 300});  // B only
    Frame();
    EXPECT_EQ(Names(journal), (Strings{"A.down0", "Cover.down1", "Badge.down2", "B.down3"}));
}

TEST_F(TwoControls, HigherSortingOrderCanvasIsOnTopWhateverTheCreationOrder) {
    BuildControls([&](Scene& s) {
        SceneObject& lower = MakeCanvas(s, "Lower");
        MakeImage(s, "LowerCover", lower, kA, {200, 200}).AddComponent<PointerRecorder>(&journal);
        lower.GetComponent<Canvas>()->sortingOrder = -1;
        canvas->GetComponent<Canvas>()->sortingOrder = 0;
        SceneObject& popup = MakeCanvas(s, "Popup");
        MakeImage(s, "PopupCover", popup, kB, {200, 200}).AddComponent<PointerRecorder>(&journal);
        popup.GetComponent<Canvas>()->sortingOrder = 5;
    });
    input.FingerDown(0, kA);
    input.FingerDown(1, kB);
    Frame();
    EXPECT_EQ(Names(journal), (Strings{"A.down0", "PopupCover.down1"}));
}

TEST_F(TwoControls, PressOnAChildWithoutHandlerGoesToTheNearestHandlerAbove) {
    SceneObject* knob = nullptr;
    SceneObject* label = nullptr;
    BuildControls([&](Scene& s) {
        // Knob → Ring (no handler, no graphic) → A.
        SceneObject& ring = MakeRect(s, "Ring", *a, {100, 100}, {200, 200});
        knob = &MakeImage(s, "Knob", ring, {100, 100}, {50, 50});
        // A handler that is switched off does not take presses either.
        label = &MakeImage(s, "Label", *b, {100, 100}, {50, 50});
        label->AddComponent<PointerRecorder>(&journal).SetEnabled(false);
    });
    input.FingerDown(0, kA);
    input.FingerDown(1, kB);
    Frame();
    input.FingerMove(0, kA + Vec2{1, 1});
    Frame();
    EXPECT_EQ(Names(journal), (Strings{"A.down0", "B.down1", "A.drag0"}));
    EXPECT_EQ(ui->events().pressTarget(0), a);
}

TEST_F(TwoControls, UntouchableGraphicsLetThePressThrough) {
    BuildControls([&](Scene& s) {
        SceneObject& glass = MakeImage(s, "Glass", *canvas, kA, {200, 200});
        glass.GetComponent<Image>()->raycastTarget = false;
        glass.AddComponent<PointerRecorder>(&journal);
        SceneObject& caption = MakeRect(s, "Caption", *canvas, kB, {200, 200});
        caption.AddComponent<TextLabel>().text = "Start";  // labels are not touch targets by default
        caption.AddComponent<PointerRecorder>(&journal);
        SceneObject& hidden = MakeImage(s, "Hidden", *canvas, kB, {200, 200});
        hidden.AddComponent<PointerRecorder>(&journal);
        hidden.GetComponent<Image>()->SetEnabled(false);
    });
    input.FingerDown(0, kA);
    input.FingerDown(1, kB);
    input.FingerDown(2, {1500, 500});  // nothing there
    Frame();
    input.FingerMove(2, kA);
    input.FingerUp(2, kA);
    Frame();
    EXPECT_EQ(Names(journal), (Strings{"A.down0", "B.down1"}));
}

TEST_F(TwoControls, HitsUseTheTurnedQuadNotItsBounds) {
    BuildControls();
    a->transform().SetLocalRotation(45);
    // (490, 390) is inside A's unturned square and its bounds, but outside the turned one.
    input.FingerDown(0, {490, 390});
    input.FingerDown(1, {400, 430});  // above the unturned square, inside the turned one
    Frame();
    EXPECT_EQ(Names(journal), (Strings{"A.down1"}));
}

TEST_F(TwoControls, HiddenOrDestroyedTargetGetsNothingMore) {
    BuildControls();
    input.FingerDown(0, kA);
    input.FingerDown(1, kB);
    Frame();
    a->SetActive(false);
    eng.scenes().Destroy(*b);
    Frame();  // B goes at the end of this frame
    a->SetActive(true);
    input.FingerMove(0, kA + Vec2{5, 0});
    input.FingerMove(1, kB + Vec2{5, 0});
    Frame();
    input.FingerUp(0, kA);
    input.FingerUp(1, kB);
    Frame();
    EXPECT_EQ(Names(journal), (Strings{"A.down0", "B.down1"}));
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(ui->events().pressTarget(0), nullptr);
}

TEST_F(TwoControls, HidingTheTargetMidDispatchStopsTheRestOfItsEvents) {
    BuildControls();
    struct HideOnDrag : Component {
        bool HandlesPointerEvents() const override { return true; }
        void OnPointerDrag(const PointerEvent&) override { sceneObject().SetActive(false); }
    };
    a->AddComponent<HideOnDrag>();
    input.FingerDown(0, kA);
    input.FingerMove(0, kA + Vec2{1, 0});
    input.FingerMove(0, kA + Vec2{2, 0});
    input.FingerUp(0, kA);
    Frame();
    // The recorder comes before the hider on A, so it sees the first drag and nothing after.
    EXPECT_EQ(Names(journal), (Strings{"A.down0", "A.drag0"}));
}

TEST_F(TwoControls, SwitchedOffComponentsOfTheTargetAreSkipped) {
    BuildControls();
    auto& muted = a->AddComponent<PointerRecorder>(&journal);
    muted.SetEnabled(false);
    input.FingerDown(0, kA);
    Frame();
    muted.SetEnabled(true);
    input.FingerUp(0, kA);
    Frame();
    // One recorder on A for the press, both for the release.
    EXPECT_EQ(Names(journal), (Strings{"A.down0", "A.up0", "A.up0"}));
}

struct ClickCase {
    const char* name;
    std::vector<Vec2> path;  // down at the first point, moves through the middle, up at the last
    bool interactable;
    bool clicked;
};

TEST_F(TwoControls, ButtonClickNeedsDownAndUpInsideByTheSameFinger) {
    const ClickCase cases[] = {
        {"tap", {kA, kA}, true, true},
        {"slide within", {kA, kA + Vec2{60, 60}, kA + Vec2{90, -90}}, true, true},
        {"out and back in", {kA, kB, kA}, true, true},
        {"released outside", {kA, kA + Vec2{101, 0}}, true, false},
        {"pressed outside, released inside", {{150, 300}, kA}, true, false},
        {"not interactable", {kA, kA}, false, false},
    };
    BuildControls();
    for (const ClickCase& c : cases) {
        clicksA = 0;
        a->GetComponent<Button>()->interactable = c.interactable;
        input.FingerDown(7, c.path.front());
        Frame();
        for (size_t i = 1; i + 1 < c.path.size(); ++i) input.FingerMove(7, c.path[i]);
        input.FingerUp(7, c.path.back());
        Frame();
        EXPECT_EQ(clicksA, c.clicked ? 1 : 0) << c.name;
    }
}

TEST_F(TwoControls, ButtonSwitchedOffDuringThePressDoesNotClick) {
    BuildControls();
    input.FingerDown(0, kA);
    Frame();
    Button* button = a->GetComponent<Button>();
    button->SetEnabled(false);
    button->SetEnabled(true);
    input.FingerUp(0, kA);
    Frame();
    EXPECT_EQ(clicksA, 0);
}

TEST_F(TwoControls, AnotherFingerLiftingOnTheButtonIsNoClick) {
    BuildControls();
    input.FingerDown(0, kA);
    input.FingerDown(1, {1500, 500});
    Frame();
    input.FingerMove(1, kA);
    input.FingerUp(1, kA);
    Frame();
    EXPECT_EQ(clicksA, 0);
    input.FingerUp(0, kA);
    Frame();
    EXPECT_EQ(clicksA, 1);
}

}  // namespace
