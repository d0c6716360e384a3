/*
 * Runs stage targets in live scenes and checks how a first target gives way to a final one, when
 * the pop-up shows and when the stage counts as cleared. Small wiring functions attach a stage's
 * component to plain trigger boxes, so one test can run over several stages. Some fixtures cover
 * areas that react when the car enters, others boxes the car must stand in while a countdown runs.
 * Scenes are built inside Load and given a frame or two; tests then move the car through its
 * transform and read dm() and the active flags.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "game/StageGame/Stages/Stage1_1/TargetFinal1_1.h"
#include "game/StageGame/Stages/Stage1_1/TargetFirst1_1.h"
#include "game/StageGame/Stages/Stage1_2/TargetFinal1_2.h"
#include "game/StageGame/Stages/Stage1_2/TargetFirst1_2.h"
#include "game/StageGame/Stages/Stage2_1/TargetFinal2_1.h"
#include "game/StageGame/Stages/Stage2_1/TargetFirst2_1.h"
#include "game/StageGame/Stages/Stage2_2/TargetFinal2_2.h"
#include "game/StageGame/Stages/Stage2_2/TargetFirst2_2.h"
#include "game/StageGame/Stages/Stage2_3/TargetFinal2_3.h"
#include "game/StageGame/Stages/Stage2_3/TargetFirst2_3.h"
#include "game/StageGame/Stages/Stage2_4/TargetFinal2_4.h"
#include "game/StageGame/Stages/Stage2_4/TargetFirst2_4.h"
#include "game/StageGame/Stages/Stage3Entire/TargetFinal3Entire.h"
#include "game/StageGame/Stages/Stage3Entire/TargetFirst3Entire.h"
#include "tests/unit/game/StageGame/Flow/FlowFixture.h"

using namespace flowtest;
using engine::SceneObject;
using engine::SpritePtr;

namespace {

// What the final target's set-up wires: the pop-up, the clear effect and the arrow sprite.
using AddFinal =
    std::function<void(SceneObject& final, SceneObject& popup, SceneObject& clear, SpritePtr arrow)>;
using AddFirst = std::function<void(SceneObject& first, SceneObject& final)>;

// announces says whether showing the final target brings up the pop-up, cue whether it also starts
// the sound on the same object. They are separate because 2_4 has the first without the second.
struct FinalCase {
    const char* stage;
    AddFinal add;
    bool announces;
    bool cue;
};

// Sets the two fields these final components spell alike and hands the component back, so that the
// caller can add what differs, such as the arrow, whose field is downArrow, downRightArrow or
// directionArrow.
template <class T>
T& WireFinishOnly(SceneObject& final, SceneObject& clear) {
    auto& c = final.AddComponent<T>();
    c.clearEffectObject = &clear;
    c.targetFinalObject = &final;
    return c;
}

// 2_3 has no entry because its final target is a box to be held, with other fields and a fixture
// of its own. 2_1 and 2_2 wire neither pop-up nor arrow, so their lambdas leave those parameters
// unnamed.
const FinalCase kFinals[] = {
    {"1_1",
     [](SceneObject& f, SceneObject& p, SceneObject& c, SpritePtr a) {
         auto& t = WireFinishOnly<game::TargetFinal1_1>(f, c);
         t.gamePopupObject = &p;
         t.downArrow = a;
     },
     true, true},
    {"1_2",
     [](SceneObject& f, SceneObject& p, SceneObject& c, SpritePtr a) {
         auto& t = WireFinishOnly<game::TargetFinal1_2>(f, c);
         t.gamePopupObject = &p;
         t.downRightArrow = a;
     },
     true, true},
    {"2_1",
     [](SceneObject& f, SceneObject&, SceneObject& c, SpritePtr) {
         WireFinishOnly<game::TargetFinal2_1>(f, c);
     },
     false, false},
    {"2_2",
     [](SceneObject& f, SceneObject&, SceneObject& c, SpritePtr) {
         WireFinishOnly<game::TargetFinal2_2>(f, c);
     },
     false, false},
    {"2_4",
     [](SceneObject& f, SceneObject& p, SceneObject& c, SpritePtr a) {
         auto& t = WireFinishOnly<game::TargetFinal2_4>(f, c);
         t.gamePopupObject = &p;
         t.downRightArrow = a;
     },
     true, false},
    {"3_1",
     [](SceneObject& f, SceneObject& p, SceneObject& c, SpritePtr a) {
         auto& t = WireFinishOnly<game::TargetFinal3_1>(f, c);
         t.gamePopupObject = &p;
         t.directionArrow = a;
     },
     true, false},
};

// An unknown name throws, so a mistyped stage fails the test that asked for it instead of quietly
// running with another stage's wiring.
const FinalCase& Final(const std::string& stage) {
    for (const FinalCase& c : kFinals) {
        if (stage == c.stage) return c;
    }
    throw std::invalid_argument(stage);
}

// Takes a pointer to the member because the stages spell it differently, targetFinalObject in some
// and TargetFinalObject in others. T is deduced from that pointer, so the component type need not
// be named twice.
template <class T>
AddFirst FirstWith(SceneObject* T::*finalField) {
    return [finalField](SceneObject& first, SceneObject& final) {
        auto& c = first.AddComponent<T>();
        c.targetFirstObject = &first;
        c.*finalField = &final;
    };
}

// A stage whose targets are reached by entry: a first area at (0, 10) and a final area at
// (0, 20), 4 x 4 each, under a stage root, set up as the driving scene does (first shown, final
// hidden). The final target carries a short cue sound.
struct EntryTargets : FlowFixture {
    Car car;
    SceneObject* root = nullptr;
    SceneObject* first = nullptr;
    SceneObject* final = nullptr;
    SceneObject* popup = nullptr;
    SceneObject* clear = nullptr;
    engine::AudioSource* cue = nullptr;

    // addFirst may be empty, which leaves the first area a bare trigger box. addFinal is called
    // without a check and must hold a function.
    void LoadStage(const AddFirst& addFirst, const AddFinal& addFinal) {
        Load([&](engine::Scene& s) {
            auto& canvas = MakeCanvas(s);
            popup = &MakeUi(s, canvas, "GamePopup", {0, 0}, {100, 100});
            popup->SetActive(false);
            clear = &s.CreateObject("ClearEffect");
            clear->SetActive(false);
            car = MakeCar(s, {0, 0, 0});
            root = &s.CreateObject("Stage");
            first = &s.CreateObject("TargetFirst", root);
            AddTriggerBox(*first, {0, 10}, {4, 4});
            final = &s.CreateObject("TargetFinal", root);
            AddTriggerBox(*final, {0, 20}, {4, 4});
            cue = &final->AddComponent<engine::AudioSource>();
            cue->clip = ClipOfSeconds("cue", 0.5);
            if (addFirst) addFirst(*first, *final);
            addFinal(*final, *popup, *clear, MakeSprite("arrow"));
            // Hidden last, once the component is wired, so that the showing under test is the
            // later one, done by the first target or by the test.
            final->SetActive(false);
        });
        Frames(2);
    }
    // The car jumps to the point instead of crossing the ground between, so an area lying on the
    // way is not entered.
    void DriveTo(engine::Vec2 at) {
        car.object->transform().SetPosition(engine::Vec3(at));
        Frames(2);  // at least one physics step
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the caller's later
    // checks still run.
    void ExpectPopupShownAtTheTopCentre() {
        ASSERT_TRUE(popup->activeSelf());
        EXPECT_EQ(SpriteName(popup), "arrow");
        auto* rt = popup->GetComponent<engine::RectTransform>();
        EXPECT_EQ(rt->anchorMin(), engine::Vec2(0.45f, 0.80f));
        EXPECT_EQ(rt->anchorMax(), engine::Vec2(0.55f, 0.90f));
    }
};

struct FirstCase {
    const char* stage;
    AddFirst addFirst;
};
// Parameter names may hold letters, digits and underscores, and must differ within a suite, so
// "1_1" becomes "Stage1_1".
std::string StageName(const char* stage) {
    return std::string("Stage") + stage;
}

struct HandOverOnEntry : EntryTargets, ::testing::WithParamInterface<FirstCase> {};

INSTANTIATE_TEST_SUITE_P(
    Stages, HandOverOnEntry,
    ::testing::Values(FirstCase{"1_1", FirstWith(&game::TargetFirst1_1::targetFinalObject)},
                      FirstCase{"1_2", FirstWith(&game::TargetFirst1_2::targetFinalObject)},
                      FirstCase{"2_4", FirstWith(&game::TargetFirst2_4::targetFinalObject)}),
    [](const auto& info) { return StageName(info.param.stage); });

TEST_P(HandOverOnEntry, DrivingThroughTheFirstAreaHandsOverThenTheFinalAreaClears) {
    const FinalCase& fc = Final(GetParam().stage);
    LoadStage(GetParam().addFirst, fc.add);
    ASSERT_TRUE(first->activeSelf());
    ASSERT_FALSE(final->activeSelf());
    EXPECT_FALSE(popup->activeSelf());

    DriveTo({0, 10});
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(final->activeSelf());
    ExpectPopupShownAtTheTopCentre();
    EXPECT_EQ(cue->isPlaying(), fc.cue);
    EXPECT_FALSE(dm().clearStage);
    // 2.8 s and then 0.3 s more put the two checks on either side of the 3 s limit; the frames
    // inside DriveTo add a little to both.
    Seconds(2.8);
    EXPECT_TRUE(popup->activeSelf());
    Seconds(0.3);
    EXPECT_FALSE(popup->activeSelf()) << "the pop-up shows for 3 seconds";

    DriveTo({0, 20});
    EXPECT_TRUE(dm().clearStage);
    EXPECT_TRUE(clear->activeSelf());
    EXPECT_FALSE(final->activeSelf());
}

struct FinishOnEntry : EntryTargets, ::testing::WithParamInterface<FinalCase> {};

INSTANTIATE_TEST_SUITE_P(Stages, FinishOnEntry, ::testing::ValuesIn(kFinals),
                         [](const auto& info) { return StageName(info.param.stage); });

TEST_P(FinishOnEntry, TheFinalAreaClearsOnEntryAndAnEarlyFinishLeavesThePopupUp) {
    const FinalCase& fc = GetParam();
    // nullptr makes an empty AddFirst, so no first target takes part and the test does the
    // hand-over itself on the next line.
    LoadStage(nullptr, fc.add);
    final->SetActive(true);  // handed over
    // No frame has run since SetActive, so the pop-up has to come up within the activation itself.
    EXPECT_EQ(popup->activeSelf(), fc.announces);
    Seconds(1);
    DriveTo({0, 20});
    EXPECT_TRUE(dm().clearStage);
    EXPECT_TRUE(clear->activeSelf());
    EXPECT_FALSE(final->activeSelf());
    // The three-second wait belonged to the final target's object, which is hidden now.
    Seconds(3);
    // The finish came about 1 s into the pop-up's wait and 3 s more have passed, so a wait still
    // alive would have hidden it by now. Stages that announce nothing expect it hidden throughout.
    EXPECT_EQ(popup->activeSelf(), fc.announces);
}

struct HandOverAtOnce : EntryTargets, ::testing::WithParamInterface<FirstCase> {};

INSTANTIATE_TEST_SUITE_P(
    Stages, HandOverAtOnce,
    ::testing::Values(FirstCase{"2_1", FirstWith(&game::TargetFirst2_1::TargetFinalObject)},
                      FirstCase{"2_2", FirstWith(&game::TargetFirst2_2::targetFinalObject)},
                      FirstCase{"2_3", FirstWith(&game::TargetFirst2_3::TargetFinalObject)}),
    [](const auto& info) { return StageName(info.param.stage); });

TEST_P(HandOverAtOnce, TheFirstTargetHandsOverEachTimeItIsShown) {
    // The final target of "2_1" stands in for each: only the hand-over is looked at.
    LoadStage(GetParam().addFirst, Final("2_1").add);
    // The car still stands at the origin, short of the area around (0, 10), so this hand-over does
    // not come from an entry.
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(final->activeSelf());
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The driving scene's stage set-up.
        root->SetActive(false);
        // The flags change while the root is off, so neither target is active in the scene until
        // the root is switched on. No frame runs before the checks, so the hand-over must happen
        // inside that call, and again on the second round, which a once-only Start would not give.
        first->SetActive(true);
        final->SetActive(false);
        root->SetActive(true);
        EXPECT_FALSE(first->activeSelf()) << "attempt " << attempt;
        EXPECT_TRUE(final->activeSelf()) << "attempt " << attempt;
    }
}

// Stage "2_3": the first target hands over at once to a 6 x 8 box at the origin (bounds x within
// 3, y within 4), which the 2 x 4 car fits wholly inside while |x| <= 2 and |y| <= 2.
struct HoldBox2_3 : FlowFixture {
    // Read by the scene builder, so a test that wants another box sets these before it calls
    // LoadStage.
    float boxRotation = 0;
    engine::Vec2 boxSize{6, 8};
    Countdown countdown;
    Car car;
    SceneObject* first = nullptr;
    SceneObject* box = nullptr;
    SceneObject* clear = nullptr;

    void LoadStage() {
        Load([&](engine::Scene& s) {
            auto& canvas = MakeCanvas(s);
            countdown = MakeCountdown(s, canvas);
            clear = &s.CreateObject("ClearEffect");
            clear->SetActive(false);
            // Far from the box, so that no count begins on loading. The depth of -3 here and of 2
            // for the box let the set-up test see both brought to 0 while x and y are kept.
            car = MakeCar(s, {30, 0, -3});
            auto& root = s.CreateObject("Stage2_3");
            first = &s.CreateObject("TargetFirst", &root);
            box = &s.CreateObject("TargetFinal", &root);
            AddTriggerBox(*box, {0, 0}, boxSize);
            box->transform().SetPosition({0, 0, 2});
            box->transform().SetRotation(boxRotation);
            auto& hold = box->AddComponent<game::TargetFinal2_3>();
            hold.CarObject = car.object;
            hold.targetObject = box;
            hold.countDownObject = countdown.object;
            hold.clearEffectObject = clear;
            auto& handOver = first->AddComponent<game::TargetFirst2_3>();
            handOver.targetFirstObject = first;
            handOver.TargetFinalObject = box;
            box->SetActive(false);
        });
        Frames(1);
    }
    void Park(engine::Vec2 at) {
        car.object->transform().SetPosition(engine::Vec3(at));
        Frames(1);
    }
};

TEST_F(HoldBox2_3, SetUpPutsCarAndBoxAtDepthZeroInPlace) {
    LoadStage();
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(box->activeSelf());
    EXPECT_EQ(car.object->transform().position(), engine::Vec3(30, 0, 0));
    EXPECT_EQ(box->transform().position(), engine::Vec3(0, 0, 0));
    EXPECT_FALSE(dm().countDownNow);
}

TEST_F(HoldBox2_3, OneCornerOverTheEdgeNeverStartsTheCountdownWhollyInsideDoes) {
    LoadStage();
    Park({2.5f, 0});  // right side at 3.5, past the box's 3
    Seconds(4);
    EXPECT_FALSE(dm().countDownNow);
    EXPECT_FALSE(countdown.object->activeSelf());
    EXPECT_FALSE(dm().clearStage);

    Park({2, 0});  // right side exactly on the edge
    EXPECT_TRUE(dm().countDownNow);
    EXPECT_TRUE(countdown.object->activeSelf());
    EXPECT_EQ(SpriteName(countdown.object), "digit_3");
}

TEST_F(HoldBox2_3, LeavingWhileTwoShowsHidesTheCountAndComingBackRestartsAtThree) {
    LoadStage();
    dm().gearPos = "p";
    Park({0, 0});
    // Each digit stands for one second: 3 up to 1 s, 2 up to 2 s, 1 up to 3 s. So 1.5 s falls in
    // the middle of the 2.
    Seconds(1.5);
    ASSERT_EQ(SpriteName(countdown.object), "digit_2");
    Park({0, 2.5f});  // the rear corners out
    EXPECT_FALSE(dm().countDownNow);
    EXPECT_FALSE(countdown.object->activeSelf());
    Seconds(1);

    Park({0, 0});
    EXPECT_EQ(SpriteName(countdown.object), "digit_3");
    // A count that had run on through the absence would be at about 1.5 + 1 + 2.8 = 5.3 s and
    // finished; a fresh one is at 2.8 s and shows 1.
    Seconds(2.8);
    EXPECT_EQ(SpriteName(countdown.object), "digit_1");
    EXPECT_FALSE(dm().countDownEnd) << "the old count went on";
    Seconds(0.3);
    EXPECT_TRUE(dm().countDownEnd);
}

TEST_F(HoldBox2_3, ThePointerGoesWithTheCountWhenTheCarBacksOut) {
    LoadStage();
    // In "d" the count runs out without clearing the stage, which leaves pointerP up for the car
    // to back away from.
    dm().gearPos = "d";
    Park({0, 0});
    Seconds(3.1);
    ASSERT_TRUE(countdown.pointerP->activeSelf());
    Park({0, -2.5f});
    EXPECT_FALSE(countdown.pointerP->activeSelf());
    EXPECT_FALSE(countdown.object->activeSelf());
}

TEST_F(HoldBox2_3, ShiftingIntoPAfterTheCountClearsTheStageAndTheBoxGoesTheFrameAfter) {
    LoadStage();
    dm().gearPos = "d";
    Park({0, 0});
    Seconds(3.1);
    ASSERT_TRUE(countdown.pointerP->activeSelf());
    EXPECT_FALSE(dm().clearStage);

    dm().gearPos = "p";
    // The countdown and the box step in either order within a frame.
    for (int i = 0; i < 3 && !dm().clearStage; ++i) Frames(1);
    // The loop stops on the frame that sets clearStage, so the box can be seen still active on
    // that frame and hidden one frame later.
    ASSERT_TRUE(dm().clearStage);
    EXPECT_TRUE(dm().countDownEnd);
    EXPECT_FALSE(dm().countDownNow);
    EXPECT_TRUE(clear->activeSelf());
    EXPECT_TRUE(box->activeSelf());
    Frames(1);
    EXPECT_FALSE(box->activeSelf());
}

TEST_F(HoldBox2_3, ABoxTurned45DegreesHoldsACarThatPokesOutOfItsSidesButNotOutOfItsUprightBounds) {
    boxRotation = 45;
    boxSize = {6, 6};  // upright bounds within 4.24 of the centre
    LoadStage();
    // In the turned box a point is inside while |x| + |y| is at most 4.24, and 3.5 + 2 = 5.5 is
    // beyond that. The upright bounds reach x = 4.24, so 3.5 passes; at the next stop the side is
    // at 4.5 and fails.
    Park({2.5f, 0});  // corner (3.5, 2) lies outside the drawn box
    EXPECT_TRUE(dm().countDownNow);
    EXPECT_TRUE(countdown.object->activeSelf());
    Park({3.5f, 0});
    EXPECT_FALSE(dm().countDownNow);
}

// A stage-3 course: the first target is a hold box at the origin, the final target an area at
// (0, 30) with its arrow pop-up.
struct Stage3 : FlowFixture {
    Countdown countdown;
    Car car;
    SceneObject* first = nullptr;
    SceneObject* final = nullptr;
    SceneObject* popup = nullptr;
    SceneObject* clear = nullptr;

    void SetUp() override {
        FlowFixture::SetUp();
        Load([&](engine::Scene& s) {
            auto& canvas = MakeCanvas(s);
            countdown = MakeCountdown(s, canvas);
            popup = &MakeUi(s, canvas, "GamePopup", {0, 0}, {100, 100});
            popup->SetActive(false);
            clear = &s.CreateObject("ClearEffect");
            clear->SetActive(false);
            car = MakeCar(s, {30, 0, 0});
            auto& root = s.CreateObject("Stage3_1");
            first = &s.CreateObject("TargetFirst", &root);
            AddTriggerBox(*first, {0, 0}, {6, 8});
            final = &s.CreateObject("TargetFinal", &root);
            AddTriggerBox(*final, {0, 30}, {4, 4});
            auto& hold = first->AddComponent<game::TargetFirst3_1>();
            hold.CarObject = car.object;
            hold.targetFirstObject = first;
            hold.targetLastObject = final;
            hold.countDownObject = countdown.object;
            Final("3_1").add(*final, *popup, *clear, MakeSprite("direction_arrow"));
            final->SetActive(false);
        });
        Frames(1);
    }
    void Park(engine::Vec2 at) {
        car.object->transform().SetPosition(engine::Vec3(at));
        Frames(2);
    }
};

TEST_F(Stage3, HoldingTheFirstBoxInPHandsOverWithoutClearingAndNoSecondCountStarts) {
    dm().gearPos = "p";
    Park({0, 0});
    ASSERT_TRUE(countdown.object->activeSelf());
    Seconds(3.1);
    EXPECT_TRUE(dm().countDownEnd);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(final->activeSelf());
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(SpriteName(popup), "direction_arrow");
    EXPECT_FALSE(dm().clearStage);

    // 4 s outlasts both a second 3 s count and the pop-up's 3 s, so the checks below would show
    // either one at fault.
    Seconds(4);  // the car still stands where the box was
    EXPECT_FALSE(dm().countDownNow);
    EXPECT_FALSE(countdown.object->activeSelf());
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(dm().clearStage);

    Park({0, 30});
    EXPECT_TRUE(dm().clearStage);
    EXPECT_TRUE(clear->activeSelf());
    EXPECT_FALSE(final->activeSelf());
}

}  // namespace
