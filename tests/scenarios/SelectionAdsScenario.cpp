// The selection screen's ad placements through the whole game: the full-screen ad and the banner
// on a screen laid out as the selection screen lays them out (the placement objects, the backdrop
// with the loading text), with the house-ad service and its settings.

#include <string>

#include "engine/services/InterstitialAd.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/StageSelect/SelectSceneBannerAdmob.h"
#include "game/StageSelect/SelectSceneInterstitialAdmob.h"
#include "game/scenes/SceneBuild.h"
#include "tests/scenarios/AdsFixture.h"

namespace {

using scenario::AdsSession;
using scenario::Picture;

const engine::Color kBackdrop = engine::Color::RGBA8(20, 26, 36);

void BuildSelection(engine::Scene& scene) {
    engine::SceneObject& canvasObj = game::CreateCanvas(scene, "Canvas");
    engine::SceneObject& back =
        game::CreateUi(scene, "SelectBackGround", canvasObj, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
    game::AddImage(back, nullptr, engine::Color::RGBA8(90, 140, 190));
    engine::SceneObject& banner =
        game::CreateUi(scene, "BannerAdmob", canvasObj, {{0.3f, 0.9f}, {0.7f, 1}, {0, 0}, {0, 0}});
    banner.AddComponent<game::SelectSceneBannerAdmob>();
    banner.SetActive(false);
    engine::SceneObject& interstitial =
        game::CreateUi(scene, "InterstitialAdmob", canvasObj, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
    auto& ad = interstitial.AddComponent<game::SelectSceneInterstitialAdmob>();
    interstitial.SetActive(false);
    engine::SceneObject& backdrop =
        game::CreateUi(scene, "InterstitialAdmobBackGround", canvasObj, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
    game::AddImage(backdrop, nullptr, kBackdrop);
    engine::SceneObject& loading =
        game::CreateUi(scene, "LoadingText", backdrop, {{0.2f, 0.4f}, {0.8f, 0.6f}, {0, 0}, {0, 0}});
    game::AddLabel(loading, "Loading", 60);
    backdrop.SetActive(false);
    ad.interstitialAdmobObject = &interstitial;
    ad.bannerAdmobObject = &banner;
    ad.interstitialAdBackGroudObject = &backdrop;
    ad.lodingTextObject = &loading;
    ad.canvas = canvasObj.GetComponent<engine::Canvas>();
}

struct SelectionAds : AdsSession {
    void Start(const std::string& services, engine::PlatformKind platform = engine::PlatformKind::Android) {
        Options o;
        o.services = services;
        o.platform = platform;
        o.scenes = [](engine::SceneManager& s) { s.Register("AdsSelection", BuildSelection); };
        LaunchWith("AdsSelection", "free_parking", o);
    }
    void Arrive() { Get("Canvas/InterstitialAdmob").SetActive(true); }
    std::string LoadingText() {
        return Comp<engine::TextLabel>("Canvas/InterstitialAdmobBackGround/LoadingText").text;
    }
};

// Backdrop and loading text while the ad loads, then the ad; closing it leaves the screen with
// the banner at the top and no backdrop.
TEST_F(SelectionAds, LoadableAdShowsThenTheBanner) {
    Start(R"({"ads": {"latencySeconds": 0.5}})");
    Arrive();
    EXPECT_TRUE(Shown("Canvas/InterstitialAdmobBackGround"));
    EXPECT_EQ(LoadingText(), "Loading");
    EXPECT_EQ(Comp<engine::Canvas>("Canvas").sortingOrder, -1);
    Seconds(0.3);
    EXPECT_EQ(Find("InterstitialAd"), nullptr) << "not before it has loaded";
    ASSERT_TRUE(Until([&] { return Shown("InterstitialAd.Close"); }, 1.0));
    EXPECT_EQ(LoadingText(), "");
    EXPECT_EQ(LogCount("Interstitial ad loaded with response : "), 1u);
    Frames(2);
    Picture shot(Screenshot("ads_interstitial.png"));
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(Picture::Near(shot.At(3, 3), engine::Color::RGBA8(12, 16, 22))) << "the ad covers the screen";
    EXPECT_FALSE(Shown("Canvas/BannerAdmob"));

    TapShown("InterstitialAd.Close");
    ASSERT_TRUE(Until([&] { return Shown("Canvas/BannerAdmob"); }, 0.5));
    EXPECT_FALSE(Shown("Canvas/InterstitialAdmobBackGround"));
    EXPECT_FALSE(Shown("Canvas/InterstitialAdmob"));
    EXPECT_EQ(Find("InterstitialAd"), nullptr);
    ASSERT_TRUE(Until([&] { return Shown("BannerAd/View"); }, 1.0));
    const engine::Rect banner = Comp<engine::RectTransform>("BannerAd/View").screenRect();
    EXPECT_FLOAT_EQ(banner.y + banner.height, 1080);
    Frames(1);
    Picture after(Screenshot("ads_selection_banner.png"));
    ASSERT_TRUE(after.ok());
    const engine::Vec2 tag = BannerTagPoint();
    EXPECT_TRUE(Picture::Near(after.At(static_cast<int>(tag.x), static_cast<int>(tag.y)),
                              engine::Color::RGBA8(24, 30, 40)))
        << "the banner's Ad plate";
    EXPECT_TRUE(Picture::Near(after.At(1318, 400), engine::Color::RGBA8(90, 140, 190))) << "the screen again";
}

// No fill: one error line, the loading text cleared, then the banner.
TEST_F(SelectionAds, NoFillLogsOneErrorThenTheBanner) {
    // A platform without ads ("unused" units) asks for nothing, so it has no failure to log.
    struct Case {
        engine::PlatformKind platform;
        const char* services;
        size_t errors;
    };
    for (Case c :
         {Case{engine::PlatformKind::Android, R"({"ads": {"units": {"house-int": {"fill": false}}}})", 1u},
          Case{engine::PlatformKind::Other, "{}", 0u}}) {
        logLines.clear();
        Start(c.services, c.platform);
        Arrive();
        ASSERT_TRUE(Until([&] { return Shown("Canvas/BannerAdmob"); }, 2.0));
        EXPECT_EQ(LogCount("interstitial ad failed to load an ad with error : "), c.errors);
        EXPECT_EQ(LoadingText(), "");
        EXPECT_FALSE(Shown("Canvas/InterstitialAdmobBackGround"));
        EXPECT_EQ(game->ads().interstitialsShown, 0);
    }
}

// An ad that fails to show is handled like a close.
TEST_F(SelectionAds, ShowFailureIsHandledLikeAClose) {
    Start(R"({"ads": {"default": {"showError": "creative could not be drawn"}}})");
    Arrive();
    ASSERT_TRUE(Until([&] { return Shown("Canvas/BannerAdmob"); }, 2.0));
    EXPECT_EQ(Find("InterstitialAd"), nullptr);
    EXPECT_FALSE(Shown("Canvas/InterstitialAdmobBackGround"));
}

// Leaving (here: the object hidden, as leaving the scene hides it) while the ad loads: the answer
// is dropped, no ad is shown, nothing breaks.
TEST_F(SelectionAds, AnswerAfterThePlacementHasGoneIsDropped) {
    Start(R"({"ads": {"latencySeconds": 1.0}})");
    Arrive();
    Seconds(0.3);
    Get("Canvas/InterstitialAdmob").SetActive(false);
    Seconds(1.5);
    EXPECT_EQ(Find("InterstitialAd"), nullptr);
    EXPECT_EQ(game->ads().interstitialsShown, 0);
    EXPECT_EQ(LogCount("Interstitial ad loaded"), 0u);

    Arrive();
    game->engine().scenes().LoadScene("AdsSelection");  // the scene left and built again
    Frames(1);
    Seconds(1.5);
    EXPECT_EQ(Find("InterstitialAd"), nullptr);
    EXPECT_EQ(game->ads().interstitialsShown, 0);
}

// The banner on its own: loads at the top, leaves with its object.
TEST_F(SelectionAds, BannerLivesWhileItsObjectIsActive) {
    Start("{}");
    Get("Canvas/BannerAdmob").SetActive(true);
    ASSERT_TRUE(Until([&] { return Shown("BannerAd/View"); }, 1.0));
    EXPECT_NE(Comp<game::SelectSceneBannerAdmob>("Canvas/BannerAdmob").bannerView(), nullptr);
    Get("Canvas/BannerAdmob").SetActive(false);
    EXPECT_FALSE(Shown("BannerAd/View"));
    EXPECT_EQ(Comp<game::SelectSceneBannerAdmob>("Canvas/BannerAdmob").bannerView(), nullptr);
}

}  // namespace
