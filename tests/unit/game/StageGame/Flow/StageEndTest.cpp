/*
 * Plays the two ways a stage can end, the clear and the crash, by activating the effect object and
 * stepping frames through its timeline. On a clear, the image slides up for 1.5 s, the sounds fade
 * for 0.3 s, and the return component then hides the stage and requests the selection scene. On a
 * crash, the image grows for a second and gives way to the game-over panel, which hides the
 * controls while the music fades out. The components act on one another through SetActive and the
 * shared DataManager, so the fixtures wire up the references and hide the effect objects before a
 * test begins. Curves must be replaced before the effect is shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/MainLoop.h"
#include "engine/math/AnimationCurve.h"
#include "game/StageGame/ClearEffect.h"
#include "game/StageGame/GameOverPannel.h"
#include "game/StageGame/LoadSelectScene.h"
#include "game/StageGame/ScaleAnimation.h"
#include "tests/unit/game/StageGame/Flow/FlowFixture.h"

using namespace flowtest;
using engine::SceneObject;

namespace {

// The clip length matters to the checks: a sound must outlast the moment it is checked, so that
// one found stopped was stopped by the game and did not simply run out.
engine::AudioSource& AddSound(SceneObject& o, const std::string& name, double seconds, bool playing) {
    auto& source = o.AddComponent<engine::AudioSource>();
    source.clip = ClipOfSeconds(name, seconds);
    source.playOnAwake = playing;
    return source;
}

// The clear end of a stage: the clear image under the canvas (anchored at the middle), the
// return component with three stage objects among its thirteen entries, and the engine and
// background sounds playing.
struct ClearEnd : FlowFixture {
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    SceneObject* clear = nullptr;
    SceneObject* loadSelect = nullptr;
    std::vector<SceneObject*> stageObjects;
    engine::AudioSource* idle = nullptr;
    engine::AudioSource* music = nullptr;

    void SetUp() override {
        FlowFixture::SetUp();
        Load([this](engine::Scene& s) {
            auto& canvas = MakeCanvas(s);
            idle = &AddSound(s.CreateObject("Car"), "idle", 10, true);
            music = &AddSound(s.CreateObject("BackGround"), "music", 10, true);
            loadSelect = &s.CreateObject("LoadSelectScene");
            clear = &s.CreateObject("ClearEffect", &canvas);
            auto& rt = clear->AddComponent<engine::RectTransform>();
            // With both anchors in the middle, positions count from the canvas's centre: -220 lies
            // below it and 450 above.
            rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            auto& effect = clear->AddComponent<game::ClearEffect>();
            effect.loadSelectSceneObject = loadSelect;
            effect.idleAudioSource = idle;
            effect.backGroundAudioSource = music;
            effect.positionCurve = curve;
            auto& back = loadSelect->AddComponent<game::LoadSelectScene>();
            back.ClearEffectObject = clear;
            // The first, a middle and the last of the thirteen entries are filled; the others stay
            // unset, so the return component also has to cope with gaps.
            for (int index : {0, 4, 12}) {
                stageObjects.push_back(&s.CreateObject("Stage" + std::to_string(index)));
                back.stages[index] = stageObjects.back();
            }
            // Both start hidden: a test shows the clear effect itself, while the return component
            // must stay hidden until the fade is over.
            clear->SetActive(false);
            loadSelect->SetActive(false);
        });
        Frames(1);
        dm().isLoadSelectLectureScene = false;  // as left by an earlier return
    }
    engine::Vec2 ClearPosition() { return clear->GetComponent<engine::RectTransform>()->anchoredPosition(); }
};

// The image travels 670, from -220 to 450. At the curve's 1.2 key an unlimited position would be
// -220 + 1.2 * 670 = 584, so the test needs the height capped at 450.
TEST_F(ClearEnd, ACurveThatOvershootsHoldsTheImageAtItsEndPosition) {
    curve = engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}});
    clear->GetComponent<game::ClearEffect>()->positionCurve = curve;
    const float top = 0.45f * kScreenHeight;

    clear->SetActive(true);
    EXPECT_EQ(clear->transform().localPosition(), engine::Vec3(0, -220, 0));
    Frames(1);
    EXPECT_NEAR(ClearPosition().y, -220, 5);
    float highest = -1e9f;
    int framesAtTop = 0;
    // One frame has already run, so counting from 1 brings the total to 90 frames, the whole 1.5 s
    // of the movement.
    for (int frame = 1; frame < FramesFor(1.5); ++frame) {
        Frames(1);
        highest = std::max(highest, ClearPosition().y);
        // The comparison is exact on purpose: a capped position equals top to the bit, while one
        // merely passing by would hardly hit it.
        framesAtTop += ClearPosition().y == top;
        EXPECT_EQ(ClearPosition().x, 0);
    }
    EXPECT_EQ(highest, top) << "the image went past its end position";
    EXPECT_GT(framesAtTop, 10) << "the overshoot should hold the image at the top for a while";
    // Runs past the end of the movement, where the image must stay put while the fade begins.
    Frames(2);
    EXPECT_EQ(ClearPosition().y, top);
}

TEST_F(ClearEnd, TheSoundsFadeAndStopAtFullVolumeBeforeTheSelectionScreenLoads) {
    struct AtLoad {
        double time;
        bool idlePlaying, musicPlaying;
        float idleVolume, musicVolume;
        bool clearShown, loadRequestCleared;
        std::vector<bool> stagesShown;
    };
    std::optional<AtLoad> atLoad;
    // The state has to be caught while the load is still pending, because the clear, sound and
    // stage objects belong to the scene being replaced and cannot be read afterwards. The hook
    // runs in LateUpdate, and once atLoad is filled it does nothing more.
    eng->loop().AddHook(engine::MainLoop::Phase::LateUpdate, [&] {
        if (atLoad || !eng->scenes().loadPending()) return;
        // A failure here leaves only the hook, not the test; atLoad then stays empty and the
        // has_value check below stops the test.
        ASSERT_EQ(eng->scenes().pendingLoad(), "SelectStage");
        atLoad = AtLoad{engine::Time::timeAsDouble(),
                        idle->isPlaying(),
                        music->isPlaying(),
                        idle->volume(),
                        music->volume(),
                        clear->activeSelf(),
                        !dm().isLoadSelectLectureScene,
                        {}};
        for (SceneObject* o : stageObjects) atLoad->stagesShown.push_back(o->activeSelf());
    });

    const double shownAt = engine::Time::timeAsDouble();
    clear->SetActive(true);
    // Still within the 1.5 s movement, so neither the load request nor the fade may have started.
    Seconds(1.4);
    EXPECT_FALSE(dm().isLoadSelectLectureScene);
    EXPECT_EQ(music->volume(), 1);
    Seconds(0.25);  // 1.65 s: half-way through the 0.3-second fade
    EXPECT_TRUE(dm().isLoadSelectLectureScene);
    EXPECT_NEAR(idle->volume(), 0.5f, 0.2f);
    EXPECT_NEAR(music->volume(), 0.5f, 0.2f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(loadSelect->activeSelf());

    // 2.05 s after showing, enough for the fade to end at 1.8 s and for the requested scene to
    // load.
    Seconds(0.4);
    ASSERT_TRUE(atLoad.has_value());
    // 1.5 s of movement plus 0.3 s of fade, with two and a half frames of slack for steps that
    // only take effect on a following frame.
    EXPECT_NEAR(atLoad->time - shownAt, 1.8, 2.5 * kFrameSec);
    EXPECT_FALSE(atLoad->idlePlaying);
    EXPECT_FALSE(atLoad->musicPlaying);
    // The volume is back at 1 although the fade took it down, so a source played again later would
    // not be silent.
    EXPECT_EQ(atLoad->idleVolume, 1);
    EXPECT_EQ(atLoad->musicVolume, 1);
    EXPECT_FALSE(atLoad->clearShown) << "the return component hides the clear effect";
    // The request flag was true during the fade, as checked above, and must be down again by the
    // time the load is pending.
    EXPECT_TRUE(atLoad->loadRequestCleared);
    EXPECT_EQ(atLoad->stagesShown, std::vector<bool>(stageObjects.size(), false));
    EXPECT_EQ(sceneName(), "SelectStage");
}

TEST_F(ClearEnd, AShowingCutShortDuringItsFadeStartsAfreshWhenShownAgain) {
    clear->SetActive(true);
    // 0.1 s into the fade, so both the movement and a half-done fade are there to be carried over
    // by mistake.
    Seconds(1.6);
    ASSERT_TRUE(dm().isLoadSelectLectureScene);
    clear->SetActive(false);
    // Cleared by hand so that the checks below can only see a request made by the second showing.
    dm().isLoadSelectLectureScene = false;

    clear->SetActive(true);
    Frames(1);
    // One frame along the straight curve: 1/90 of the way from -220 to 450.
    EXPECT_NEAR(ClearPosition().y, -220 + 670.0f / 90, 0.5f);
    // About 1.42 s into the second showing. Time kept from the first would already have put it
    // past 1.5 s and raised the flag.
    Seconds(1.4);
    EXPECT_FALSE(dm().isLoadSelectLectureScene);
    Seconds(0.2);
    EXPECT_TRUE(dm().isLoadSelectLectureScene);
    Seconds(0.4);
    EXPECT_EQ(sceneName(), "SelectStage");
}

// The crash end: the crash image (growing on a straight curve), the game-over panel, the banner
// placement with nothing behind it (no banner ever loads), the driving controls with the gear
// indicator at D, the background music playing and a 3-second crash sound.
struct CrashEnd : FlowFixture {
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    SceneObject* crash = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* banner = nullptr;
    SceneObject* gearIndicator = nullptr;
    // Filled in the order of the names in SetUp and read by index there: 0 wheel, 1 brake, 2
    // accelerator, 3 gear, 4 home button. A change to that order must be matched in the panel's
    // references.
    std::vector<SceneObject*> controls;
    engine::AudioSource* music = nullptr;
    engine::AudioSource* crashSound = nullptr;

    void SetUp() override {
        FlowFixture::SetUp();
        Load([this](engine::Scene& s) {
            auto& canvas = MakeCanvas(s);
            music = &AddSound(s.CreateObject("BackGroud"), "music", 10, true);
            crashSound = &AddSound(s.CreateObject("CrashAudio"), "crash", 3, false);
            for (const char* name : {"SteeringWheel", "PedalBreak", "PedalAccel", "Gear", "ButtonTitle"}) {
                controls.push_back(&MakeUi(s, canvas, name, {100, 100}, {50, 50}));
            }
            gearIndicator = &s.CreateObject("GearPos", controls[3]);
            // The anchors are fractions of the gear's rectangle. Moving the indicator to P adds
            // 0.75 to both heights, 0.02 to 0.77 and 0.23 to 0.98, and leaves the width alone.
            gearIndicator->AddComponent<engine::RectTransform>().SetAnchors({0.07f, 0.02f}, {0.44f, 0.23f});
            banner = &s.CreateObject("BannerAdMob");
            banner->SetActive(false);
            panel = &s.CreateObject("GameOverPannel", &canvas);
            crash = &MakeUi(s, canvas, "CrashEffect", {1000, 500}, {400, 400});

            auto& p = panel->AddComponent<game::GameOverPannel>();
            p.backGroudAudio = music;
            p.crashAudio = crashSound;
            p.homeButtonObject = controls[4];
            p.crashEffetObject = crash;
            p.steeringWheelObject = controls[0];
            p.pedalBreakObject = controls[1];
            p.pedalAccelObject = controls[2];
            p.gearObject = controls[3];
            panel->SetActive(false);

            auto& a = crash->AddComponent<game::ScaleAnimation>();
            a.crashEffectObject = crash;
            a.gearPositionObject = gearIndicator;
            a.gameOverPannelObject = panel;
            a.bannerAdMobObject = banner;
            // The panel and the animation share this one source: showing the crash image starts
            // it, while the panel is still hidden.
            a.crachAudio = crashSound;
            a.scaleCurve = curve;
            crash->SetActive(false);
        });
        Frames(1);
        // The car must be in gear beforehand, or the change to P when the crash is shown would go
        // unnoticed.
        dm().gearPos = "d";
    }
    float Scale() { return crash->transform().localScale().x; }
    void ExpectControlsHidden() {
        for (SceneObject* c : controls) EXPECT_FALSE(c->activeSelf()) << c->name();
    }
};

TEST_F(CrashEnd, WithNoBannerThePanelComesAtOneSecondAndTheMusicFadesToAStop) {
    // The checks that follow run before any frame, so the sound, the gear change, the indicator
    // and the starting scale all have to come from the activation.
    crash->SetActive(true);
    EXPECT_TRUE(crashSound->isPlaying());
    EXPECT_EQ(dm().gearPos, "p");
    auto* indicator = gearIndicator->GetComponent<engine::RectTransform>();
    EXPECT_EQ(indicator->anchorMin(), engine::Vec2(0.07f, 0.77f));
    EXPECT_EQ(indicator->anchorMax(), engine::Vec2(0.44f, 0.98f));
    EXPECT_EQ(crash->transform().localScale(), engine::Vec3(0.2f, 0.2f, 1));

    Frames(5);  // t = 0.083
    EXPECT_FALSE(banner->activeSelf());
    // The banner is due between 0.083 s and 0.117 s; the frame at 0.1 s itself is left unchecked
    // because rounding could decide it either way.
    Frames(2);  // t = 0.117
    EXPECT_TRUE(banner->activeSelf());
    Seconds(0.38);  // t = 0.5
    // Half-way along the straight curve from 0.2 to 1: 0.2 + 0.5 * 0.8 = 0.6.
    EXPECT_NEAR(Scale(), 0.6f, 0.02f);
    EXPECT_EQ(crash->transform().localScale().z, 1);
    Seconds(0.43);  // t = 0.93
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(crash->activeSelf());
    // The controls stay until the panel comes; hiding them is the panel's work, not the crash
    // image's.
    for (SceneObject* c : controls) EXPECT_TRUE(c->activeSelf()) << c->name();

    Seconds(0.1);  // past 1 s
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(crash->activeSelf());
    EXPECT_EQ(Scale(), 1);
    ExpectControlsHidden();
    EXPECT_LT(music->volume(), 1);
    EXPECT_TRUE(music->isPlaying());

    // About 1.48 s after the crash. The music clip lasts 10 s, so it can only have been stopped;
    // the crash clip lasts 3 s and is still running.
    Seconds(0.45);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->volume(), 1);
    EXPECT_TRUE(crashSound->isPlaying()) << "the crash sound is faded but not stopped";
    EXPECT_EQ(crashSound->volume(), 1);
}

TEST_F(CrashEnd, ABannerThatLoadsEarlyShowsThePanelAndCutsTheGrowthShort) {
    crash->SetActive(true);
    Seconds(0.3);
    ASSERT_TRUE(banner->activeSelf());
    // Stands in for the event, as no banner loads here. The panel's own activation must hide the
    // crash image and the controls, since no frame runs before the checks.
    panel->SetActive(true);  // the banner placement's banner-loaded event
    EXPECT_FALSE(crash->activeSelf());
    // After 0.3 s the scale is about 0.2 + 0.3 * 0.8 = 0.44. It must still be below 0.5 a second
    // later, which shows that the growth stopped and did not run on while hidden.
    EXPECT_LT(Scale(), 0.5f);
    ExpectControlsHidden();
    Seconds(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(crash->activeSelf());
    EXPECT_LT(Scale(), 0.5f);
}

TEST_F(CrashEnd, ASecondCrashAfterAReplayShowsTheBannerAgain) {
    crash->SetActive(true);
    Seconds(1.5);
    ASSERT_TRUE(panel->activeSelf());
    // Replay: the panel and the banner go, the controls come back, the car is in gear again.
    panel->SetActive(false);
    banner->SetActive(false);
    // The controls must be visible again, or the last check would pass on what the first crash had
    // hidden.
    for (SceneObject* c : controls) c->SetActive(true);
    dm().gearPos = "d";
    // Lets the fades of the first crash run out before the second begins.
    Seconds(2);

    crash->SetActive(true);
    EXPECT_EQ(dm().gearPos, "p");
    // The first crash left the scale at 1, so exactly 0.2 shows that it was set back on
    // activation.
    EXPECT_EQ(Scale(), 0.2f);
    // The banner was hidden by hand above, so seeing it now means the second showing switched it
    // on anew.
    Seconds(0.2);
    EXPECT_TRUE(banner->activeSelf());
    Seconds(0.9);
    EXPECT_TRUE(panel->activeSelf());
    ExpectControlsHidden();
}

// At the -0.5 key the scale would be 0.2 - 0.5 * 0.8 = -0.2, a mirrored image, were it not held at
// 0.2.
TEST_F(CrashEnd, ACurveThatDipsBelowZeroNeverShrinksTheImageBelowAFifth) {
    crash->GetComponent<game::ScaleAnimation>()->scaleCurve =
        engine::AnimationCurve({{0, 0, 0, 0}, {0.3f, -0.5f, 0, 0}, {1, 1, 0, 0}});
    crash->SetActive(true);
    float smallest = 1;
    // Stops at 0.9 s, before the panel takes over at 1 s, so the scales read are those of the
    // growing image.
    for (int frame = 0; frame < FramesFor(0.9); ++frame) {
        Frames(1);
        smallest = std::min(smallest, Scale());
    }
    EXPECT_EQ(smallest, 0.2f);
}

}  // namespace
