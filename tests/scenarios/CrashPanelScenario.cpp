// After a crash, through the whole game on the real scenes: the game-over panel leaves the car and
// the spot it hit in view on every screen shape, its button to the lessons leaves as the back
// key does, the key list promises only keys that work, and the replay's back returns where the
// replay was opened from.

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/TextLabel.h"
#include "game/Learning/AttemptRecorder.h"
#include "game/Learning/DriveRecord.h"
#include "game/Learning/ProgressBook.h"
#include "game/Main/GameTexts.h"
#include "game/StageGame/CarMotion/CarGeometry.h"
#include "tests/scenarios/AdsFixture.h"

namespace {

using scenario::AdsSession;

enum class Hit { Front, Rear };

struct CrashPanel : AdsSession {
    // Drives the car into the course, nose first in D or tail first in R, with the pedal held
    // down until the car hits something.
    void DriveIntoObstacle(Hit hit) {
        if (hit == Hit::Front) {
            ShiftToDrive();
        } else {
            Shift("r");
        }
        const engine::Vec2 pedal = Centre("Canvas/PedalAccel");
        game->input().FingerDown(45, pedal);
        const bool crashed = Until([&] { return dm().isGameOver; }, 30);
        game->input().FingerUp(45, pedal);
        ASSERT_TRUE(crashed) << "the car never hit anything";
    }
    void WaitForPanel() { ASSERT_TRUE(Until([&] { return Shown("Canvas/GameOverPannel"); }, 2)); }

    const game::DriveRecord& Ended() {
        auto record = Comp<game::AttemptRecorder>("CarImage").lastEnded();
        if (!record) throw std::runtime_error("no ended attempt");
        return *record;
    }
    // The car's outline on the screen, without any margin.
    engine::Rect CarOnScreen() {
        const engine::Camera* camera = engine::Camera::main();
        EXPECT_NE(camera, nullptr);
        const engine::Transform& car = Get("CarImage").transform();
        float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
        for (engine::Vec2 v : game::CarGeometry::kOutline) {
            const engine::Vec2 p = camera->WorldToScreenPoint(car.TransformPoint({v.x, v.y, 0}));
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    engine::Rect ContactOnScreen() {
        const game::DriveRecord& r = Ended();
        EXPECT_TRUE(r.hasContactPoint);
        const engine::Vec2 p =
            engine::Camera::main()->WorldToScreenPoint({r.contactPoint.x, r.contactPoint.y, 0});
        return {p.x - 20, p.y - 20, 40, 40};
    }
    engine::Rect PanelOnScreen() { return Comp<engine::RectTransform>("Canvas/GameOverPannel").screenRect(); }
    static bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.x + inner.width <= outer.x + outer.width + 0.5f &&
               inner.y + inner.height <= outer.y + outer.height + 0.5f;
    }
};

struct Shape {
    int width, height;
};
const Shape kShapes[] = {{2636, 1080}, {1920, 1080}, {1280, 720}, {1600, 500}};

// Nose first and tail first, on the wide and the short screens: the crash image marks the contact
// point, then the panel stands clear of the car and of that point, on the screen, with its
// buttons on it.
TEST_F(CrashPanel, PanelLeavesTheCarAndTheContactPointInView) {
    for (Hit hit : {Hit::Front, Hit::Rear}) {
        for (Shape s : kShapes) {
            const std::string what = std::string(hit == Hit::Front ? "front" : "rear") + " " +
                                     std::to_string(s.width) + "x" + std::to_string(s.height);
            SCOPED_TRACE(what);
            Options o;
            o.platform = engine::PlatformKind::Other;
            o.network = false;
            o.size = {s.width, s.height};
            LaunchWith("PlayCar", "1_1", o);
            DriveIntoObstacle(hit);
            // Until the panel comes, the crash image marks where the car touched.
            Frames(2);
            ASSERT_TRUE(Shown("Canvas/CrashEffect"));
            const engine::Rect contact = ContactOnScreen();
            const engine::Vec2 burst = Centre("Canvas/CrashEffect");
            EXPECT_NEAR(burst.x, contact.x + contact.width / 2, 2) << "the crash image is not at the contact";
            EXPECT_NEAR(burst.y, contact.y + contact.height / 2, 2) << "the crash image is not at the contact";
            WaitForPanel();
            Seconds(0.5);
            const engine::Rect panel = PanelOnScreen();
            const engine::Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
            EXPECT_TRUE(Inside(panel, screen)) << "the panel runs off the screen";
            EXPECT_FALSE(Overlap(panel, CarOnScreen())) << "the panel covers the car";
            EXPECT_FALSE(Overlap(panel, ContactOnScreen())) << "the panel covers the point of contact";
            for (const char* button : {"ClickReplayButton", "ClickWatchDrive", "ClickGoLessons", "ClickGoTitle"}) {
                const engine::Rect b =
                    Comp<engine::RectTransform>(std::string("Canvas/GameOverPannel/") + button).screenRect();
                EXPECT_TRUE(Inside(b, panel)) << button;
                EXPECT_GE(b.height, 0.08f * static_cast<float>(s.height)) << button << " is too small to hit";
            }
        }
    }
}

// A window changed to another shape while the panel is up: the panel finds its place again.
TEST_F(CrashPanel, PanelFindsItsPlaceAgainWhenTheWindowChanges) {
    Options o;
    o.platform = engine::PlatformKind::Other;
    o.network = false;
    o.size = {1280, 720};
    LaunchWith("PlayCar", "1_1", o);
    DriveIntoObstacle(Hit::Rear);
    WaitForPanel();
    Seconds(0.5);
    for (Shape s : {Shape{1600, 500}, Shape{2636, 1080}, Shape{1280, 720}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        game->Resize(s.width, s.height);
        Frames(3);
        const engine::Rect panel = PanelOnScreen();
        EXPECT_TRUE(Inside(panel, {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)}));
        EXPECT_FALSE(Overlap(panel, CarOnScreen())) << "the panel covers the car";
        EXPECT_FALSE(Overlap(panel, ContactOnScreen())) << "the panel covers the point of contact";
    }
}

// Pictures to look at: the panel after a nose-first and a tail-first crash, on each screen shape,
// in English and in Arabic. The panel is drawn where the layout says, and the car's
// body still shows beside it.
TEST_F(CrashPanel, PanelPictures) {
    for (const char* language : {"english", "arabic"}) {
        for (Hit hit : {Hit::Front, Hit::Rear}) {
            for (Shape s : kShapes) {
                const std::string name = std::string("crash_panel_") + language + "_" +
                                         (hit == Hit::Front ? "front_" : "rear_") + std::to_string(s.width) + "x" +
                                         std::to_string(s.height) + ".png";
                SCOPED_TRACE(name);
                Options o;
                o.platform = engine::PlatformKind::Other;
                o.network = false;
                o.size = {s.width, s.height};
                o.prefs = std::string(R"({"key_legend": "true", "language": ")") + language + "\"}";
                LaunchWith("PlayCar", "1_1", o);
                DriveIntoObstacle(hit);
                WaitForPanel();
                Seconds(1);
                EXPECT_EQ(Comp<engine::TextLabel>("Canvas/GameOverPannel/ClickGoLessons/Label").text,
                          game::GameText("button_lessons"));
                scenario::Picture shot(Screenshot(name));
                ASSERT_TRUE(shot.ok());
                // The car's middle is not painted over by the panel's plate.
                const engine::Rect car = CarOnScreen();
                const engine::Rect panel = PanelOnScreen();
                const SDL_Color mid = shot.At(static_cast<int>(panel.x + panel.width / 2),
                                              static_cast<int>(panel.y + panel.height * 0.85f));
                const SDL_Color atCar = shot.At(static_cast<int>(car.x + car.width / 2),
                                                static_cast<int>(car.y + car.height / 2));
                EXPECT_FALSE(mid.r == atCar.r && mid.g == atCar.g && mid.b == atCar.b)
                    << "the car's middle has the panel's colour";
            }
        }
    }
}

// The button to the lessons leaves for the selection screen and counts for the full-screen ad as
// the back key does while driving: with no network the count just grows; with one, a third visit
// brings the ad (and the count starts again).
TEST_F(CrashPanel, LessonsButtonLeavesAsTheBackKeyDoes) {
    struct Case {
        const char* what;
        bool network;
        int countBefore;
        int countAfter;
        bool fullScreenAd;
        std::pair<int, int> size;
    };
    // The short screen draws the panel smaller: its button is still hit where it is drawn.
    for (const Case& c : {Case{"offline", false, 0, 1, false, {2636, 1080}}, Case{"online", true, 2, 0, true, {2636, 1080}},
                          Case{"offline, short screen", false, 0, 1, false, {1600, 500}}}) {
        for (bool crashFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (crashFirst ? ", the panel's button" : ", Escape while driving"));
            Options o;
            o.platform = engine::PlatformKind::Android;
            o.network = c.network;
            o.prefs = R"({"ad_count": )" + std::to_string(c.countBefore) + "}";
            o.size = c.size;
            LaunchWith("PlayCar", "1_1", o);
            ASSERT_EQ(dm().GetAdCount(), c.countBefore);
            if (crashFirst) {
                DriveIntoObstacle(Hit::Front);
                WaitForPanel();
                Seconds(0.5);
                TapShown("Canvas/GameOverPannel/ClickGoLessons");
                // A second click while the sounds fade out counts nothing more.
                if (Shown("Canvas/GameOverPannel/ClickGoLessons")) Tap("Canvas/GameOverPannel/ClickGoLessons");
            } else {
                Key(engine::Key::Escape);
            }
            ASSERT_TRUE(Until([&] { return SceneName() == "SelectStage"; }, 2));
            Frames(3);
            EXPECT_EQ(dm().GetAdCount(), c.countAfter);
            EXPECT_EQ(Shown("Canvas/InterstitialAdmob"), c.fullScreenAd);
        }
    }
}

// While driving the list names every key; after a crash only the list's own key, since Escape
// and the driving keys do nothing then. Escape really stays off.
TEST_F(CrashPanel, KeyListAfterACrashNamesOnlyWorkingKeys) {
    Options o;
    o.platform = engine::PlatformKind::Other;
    o.network = false;
    o.prefs = R"({"key_legend": "true", "ad_count": 0})";
    LaunchWith("PlayCar", "1_1", o);
    ASSERT_TRUE(Shown("Canvas/KeyLegend"));
    const std::string& driving = Comp<engine::TextLabel>("Canvas/KeyLegend/KeyLegendText").text;
    for (const char* key : {"keys_accelerator", "keys_brake", "keys_steering", "keys_gear", "keys_back", "keys_toggle"})
        EXPECT_NE(driving.find(game::GameText(key)), std::string::npos) << key;

    DriveIntoObstacle(Hit::Front);
    WaitForPanel();
    Seconds(0.5);
    ASSERT_TRUE(Shown("Canvas/KeyLegend"));
    EXPECT_EQ(Comp<engine::TextLabel>("Canvas/KeyLegend/KeyLegendText").text, game::GameText("keys_toggle"));
    EXPECT_FALSE(Overlap(PanelOnScreen(), Comp<engine::RectTransform>("Canvas/KeyLegend").screenRect()))
        << "the panel covers the key list";

    Key(engine::Key::Escape);
    Seconds(1);
    EXPECT_EQ(SceneName(), "PlayCar") << "Escape left after a crash";
    EXPECT_EQ(dm().GetAdCount(), 0);
    // The list's own key still works.
    Key(engine::Key::H);
    EXPECT_FALSE(Shown("Canvas/KeyLegend"));
}

// A window made smaller before the crash: the shorter list after the crash is sized for the
// window as it is then, as the rest of the screen is.
TEST_F(CrashPanel, KeyListAfterACrashFitsAResizedWindow) {
    Options o;
    o.platform = engine::PlatformKind::Other;
    o.network = false;
    o.prefs = R"({"key_legend": "true"})";
    LaunchWith("PlayCar", "1_1", o);
    game->Resize(1280, 720);
    Frames(2);
    const engine::Rect driving = Comp<engine::RectTransform>("Canvas/KeyLegend").screenRect();
    EXPECT_NEAR(driving.width, 720 * 720 / 1080.0f, 1);
    DriveIntoObstacle(Hit::Front);
    WaitForPanel();
    const engine::Rect after = Comp<engine::RectTransform>("Canvas/KeyLegend").screenRect();
    EXPECT_NEAR(after.width, driving.width, 1);
    EXPECT_NEAR(after.height, 130 * 720 / 1080.0f, 1);
}

// The replay opened from the panel comes back to that panel for the same attempt: the car where
// it crashed, the same summary, no new attempt counted, no second crash; opened from the
// selection screen, it comes back there.
TEST_F(CrashPanel, ReplayBackReturnsWhereItWasOpened) {
    Options o;
    o.platform = engine::PlatformKind::Other;
    o.network = false;
    LaunchWith("PlayCar", "1_1", o);
    DriveIntoObstacle(Hit::Front);
    WaitForPanel();
    Seconds(1);
    auto ended = Comp<game::AttemptRecorder>("CarImage").lastEnded();
    ASSERT_NE(ended, nullptr);
    const engine::Vec3 carAt = Get("CarImage").transform().position();
    const engine::Rect carOnScreen = CarOnScreen();
    const std::string summary = Comp<engine::TextLabel>("Canvas/GameOverPannel/AttemptSummary").text;
    ASSERT_NE(game::ProgressBook::Current(), nullptr);
    const game::StageProgress before = game::ProgressBook::Current()->Get("1_1");
    EXPECT_EQ(before.attempts, 1);
    EXPECT_EQ(before.crashes, 1);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TapShown("Canvas/GameOverPannel/ClickWatchDrive");
        Frames(2);
        ASSERT_EQ(SceneName(), "DriveReplay");
        Seconds(0.5);
        TapShown("Canvas/ClickBack");
        Frames(2);
        ASSERT_EQ(SceneName(), "PlayCar");
        Seconds(1.5);
        EXPECT_TRUE(Shown("Canvas/GameOverPannel")) << "back to a new attempt, not to the panel";
        EXPECT_TRUE(dm().isGameOver);
        EXPECT_FALSE(Shown("Canvas/CrashEffect")) << "the crash played again";
        EXPECT_FALSE(Shown("Canvas/PedalAccel"));
        EXPECT_EQ(Comp<game::AttemptRecorder>("CarImage").lastEnded(), ended) << "another attempt";
        EXPECT_EQ(Comp<game::AttemptRecorder>("CarImage").current(), nullptr) << "a new attempt is under way";
        const engine::Vec3 now = Get("CarImage").transform().position();
        EXPECT_NEAR(now.x, carAt.x, 0.05f);
        EXPECT_NEAR(now.y, carAt.y, 0.05f);
        const engine::Rect seen = CarOnScreen();
        EXPECT_NEAR(seen.x, carOnScreen.x, 2);
        EXPECT_NEAR(seen.y, carOnScreen.y, 2);
        EXPECT_FALSE(Overlap(PanelOnScreen(), seen));
        EXPECT_EQ(Comp<engine::TextLabel>("Canvas/GameOverPannel/AttemptSummary").text, summary);
        if (round == 0) {
            EXPECT_TRUE(scenario::Picture(Screenshot("crash_panel_back_from_replay.png")).ok());
        }
        const game::StageProgress after = game::ProgressBook::Current()->Get("1_1");
        EXPECT_EQ(after.attempts, before.attempts);
        EXPECT_EQ(after.crashes, before.crashes);
    }

    // Trying again from the returned panel is a new attempt, counted once.
    TapShown("Canvas/GameOverPannel/ClickReplayButton");
    Frames(2);
    EXPECT_FALSE(Shown("Canvas/GameOverPannel"));
    EXPECT_FALSE(dm().isGameOver);
    EXPECT_NE(Comp<game::AttemptRecorder>("CarImage").current(), nullptr);
    EXPECT_EQ(game::ProgressBook::Current()->Get("1_1").attempts, before.attempts + 1);

    // From the selection screen, back to the selection screen.
    DriveIntoObstacle(Hit::Front);
    WaitForPanel();
    Seconds(0.5);
    TapShown("Canvas/GameOverPannel/ClickGoLessons");
    ASSERT_TRUE(Until([&] { return SceneName() == "SelectStage"; }, 2));
    Frames(3);
    TapShown("Canvas/ClickWatchLastDrive");
    Frames(2);
    ASSERT_EQ(SceneName(), "DriveReplay");
    TapShown("Canvas/ClickBack");
    Frames(2);
    EXPECT_EQ(SceneName(), "SelectStage");
}

}  // namespace
