// The driving scene's banner after a crash, through the whole game: the house-ad service with its
// settings, the crash effect, the game-over panel and the replay.

#include <optional>
#include <string>

#include "engine/services/BannerView.h"
#include "engine/ui/RectTransform.h"
#include "game/StageGame/PlayCarBannerAdMob.h"
#include "tests/scenarios/AdsFixture.h"

namespace {

using scenario::AdsSession;
using scenario::Picture;

struct DrivingBanner : AdsSession {
    // Puts one of the course's obstacles where the car stands, as if the car had just touched it.
    void Crash(const std::string& stage = "2_1") {
        engine::SceneObject* obstacle = nullptr;
        for (engine::SceneObject* o : Get("Stage" + stage).children()) {
            if (o->CompareTag("Respawn")) {
                obstacle = o;
                break;
            }
        }
        ASSERT_NE(obstacle, nullptr);
        engine::Transform& car = Get("CarImage").transform();
        const engine::Vec3 was = obstacle->transform().position();
        obstacle->transform().SetPosition(car.TransformPoint({0, 12, 0}));
        for (int i = 0; i < 10 && !dm().isGameOver; ++i) Frames(1);
        obstacle->transform().SetPosition(was);
        ASSERT_TRUE(dm().isGameOver) << "the obstacle did not crash the car";
    }
    engine::Rect ScreenRect(const std::string& path) {
        return Comp<engine::RectTransform>(path).screenRect();
    }
};

// A banner that answers 0.15 s after the crash shows the panel then, long before the crash
// image's second is over; the banner sits at the top, clear of the panel's buttons.
TEST_F(DrivingBanner, FastBannerShowsThePanelWhenItLoadsAndReplayRemovesIt) {
    for (std::pair<int, int> size : {std::pair{2636, 1080}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        logLines.clear();
        Options o;
        o.size = size;
        o.services = R"({"ads": {"latencySeconds": 0.05}})";
        LaunchWith("PlayCar", "2_1", o);
        ASSERT_EQ(dm().adIDPlaycarBanner, "house-car");
        Crash();
        int frames = 0;
        ASSERT_TRUE(Until(
            [&] {
                ++frames;
                return Shown("Canvas/GameOverPannel");
            },
            1.5));
        // 0.1 s to the banner's start, 0.05 s to its answer, a frame or two between.
        EXPECT_LT(frames * kDt, 0.3) << "the panel waited for the crash animation";
        ASSERT_TRUE(Shown("BannerAd/View"));
        EXPECT_EQ(game->ads().bannersShown, 1);
        const engine::Rect banner = ScreenRect("BannerAd/View");
        EXPECT_FLOAT_EQ(banner.y + banner.height, static_cast<float>(size.second)) << "at the top";
        EXPECT_FLOAT_EQ(banner.width, static_cast<float>(size.first)) << "the whole width";
        for (const char* button :
             {"Canvas/GameOverPannel/ClickReplayButton", "Canvas/GameOverPannel/ClickGoTitle",
              "Canvas/GameOverPannel/GameOverTitle"}) {
            EXPECT_FALSE(Overlap(banner, ScreenRect(button))) << button << " under the banner";
        }
        Seconds(1.0);
        const std::string name =
            "ads_driving_banner_" + std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        Picture shot(Screenshot(name));
        ASSERT_TRUE(shot.ok());
        // The banner's "Ad" plate, and the panel's buttons still drawn below it.
        const engine::Vec2 tag = BannerTagPoint();
        EXPECT_TRUE(Picture::Near(shot.At(static_cast<int>(tag.x), static_cast<int>(tag.y)),
                                  engine::Color::RGBA8(24, 30, 40)));
        const engine::Rect replay = ScreenRect("Canvas/GameOverPannel/ClickReplayButton");
        const SDL_Color mid = shot.At(static_cast<int>(replay.x + replay.width / 2),
                                      static_cast<int>(replay.y + replay.height / 2));
        EXPECT_FALSE(Picture::Near(mid, engine::Color::RGBA8(24, 30, 40))) << "the replay button is visible";

        TapShown("Canvas/GameOverPannel/ClickReplayButton");
        Frames(1);
        EXPECT_FALSE(Shown("BannerAd/View")) << "the replay takes the banner away";
        EXPECT_FALSE(Shown("Canvas/GameOverPannel"));
        EXPECT_EQ(Comp<game::PlayCarBannerAdMob>("Canvas/BannerAdMOb").bannerView(), nullptr);
    }
}

// Two crashes with a replay between: a new banner view each time, the old one gone.
TEST_F(DrivingBanner, EachCrashMakesItsOwnBannerView) {
    Options o;
    o.services = R"({"ads": {"latencySeconds": 0.05}})";
    LaunchWith("PlayCar", "2_1", o);
    Crash();
    ASSERT_TRUE(Until([&] { return Shown("BannerAd/View"); }, 1.5));
    Seconds(1.2);
    TapShown("Canvas/GameOverPannel/ClickReplayButton");
    Frames(2);
    EXPECT_EQ(Find("BannerAd"), nullptr);
    Crash();
    ASSERT_TRUE(Until([&] { return Shown("BannerAd/View"); }, 1.5));
    EXPECT_EQ(game->ads().bannerViewsMade, 2);
    EXPECT_EQ(game->ads().bannersShown, 2);
    size_t banners = 0;
    for (engine::SceneObject* obj : game->engine().scenes().AllObjects())
        banners += obj->name() == "BannerAd";
    EXPECT_EQ(banners, 1u) << "the first banner view was destroyed on replay";
}

// No fill, or a platform without ads: nothing is shown and the panel comes at the end of the
// crash image's second, as without a network.
TEST_F(DrivingBanner, NoBannerLeavesThePanelToTheCrashEffect) {
    struct Case {
        engine::PlatformKind platform;
        const char* services;
        const char* unit;
    };
    for (Case c : {Case{engine::PlatformKind::Android,
                        R"({"ads": {"units": {"house-car": {"fill": false}}}})", "house-car"},
                   Case{engine::PlatformKind::Other, "{}", "unused"}}) {
        SCOPED_TRACE(c.unit);
        Options o;
        o.platform = c.platform;
        o.services = c.services;
        LaunchWith("PlayCar", "2_1", o);
        EXPECT_EQ(dm().adIDPlaycarBanner, c.unit);
        Crash();
        int frames = 0;
        ASSERT_TRUE(Until(
            [&] {
                ++frames;
                return Shown("Canvas/GameOverPannel");
            },
            1.5));
        EXPECT_GE(frames * kDt, 0.95);
        EXPECT_EQ(Find("BannerAd"), nullptr);
        EXPECT_EQ(game->ads().bannersShown, 0);
        EXPECT_EQ(game->ads().loadsRequested, 1) << "the id is passed to the service like any other";
    }
}

// Leaving the driving scene by the title button while the banner loads: the answer finds no view and is
// dropped.
TEST_F(DrivingBanner, BannerThatAnswersAfterTheSceneIsLeftIsDropped) {
    Options o;
    o.services = R"({"ads": {"latencySeconds": 2.0}})";
    LaunchWith("PlayCar", "2_1", o);
    Crash();
    Seconds(1.2);
    ASSERT_TRUE(Shown("Canvas/BannerAdMOb"));
    TapShown("Canvas/GameOverPannel/ClickGoTitle");  // before the banner's answer
    Frames(2);
    ASSERT_EQ(SceneName(), "MainMenu");
    Seconds(2);
    EXPECT_EQ(Find("BannerAd"), nullptr);
    EXPECT_EQ(game->ads().bannersShown, 0);
    EXPECT_GE(game->ads().queue().dropped(), 1u);
}

}  // namespace
