// Consent and ads on the game's own scenes: the main menu's consent flow and the selection
// screen's ad decision, played through the real scenes, services and input.

#include <string>

#include "engine/services/ConsentStateFile.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UISystem.h"
#include "tests/scenarios/AdsFixture.h"
#include "tests/scenarios/ScenarioRunner.h"

namespace {

using scenario::AdsSession;
using scenario::Picture;

struct RealScenes : AdsSession {
    bool MenuShown() {
        return Shown("StartSetup") && !Shown("GDPRConsent") && !Shown("Canvas/GDPRLoadingText");
    }
};

// First run on Android with a network: the form over the main menu, the answer stored, the menu.
TEST_F(RealScenes, MainMenuAsksForConsentOnTheFirstRun) {
    Options o;
    o.services = R"({"consent": {"latencySeconds": 0.3}})";
    LaunchWith("MainMenu", "free_parking", o);
    EXPECT_TRUE(Shown("Canvas/GDPRLoadingText"));
    EXPECT_FALSE(Shown("StartSetup"));
    ASSERT_TRUE(Until([&] { return Shown("ConsentForm.Agree"); }, 2.0));
    Frames(1);
    Screenshot("ads_consent_form_main_menu.png");
    TapShown("ConsentForm.Agree");
    ASSERT_TRUE(Until([&] { return MenuShown(); }, 1.0));
    EXPECT_EQ(dm().GetGDPRConsent(), "consent");
    EXPECT_TRUE(std::filesystem::exists(dir / "consent.json"));
}

TEST_F(RealScenes, MainMenuWithConsentStoredAsksNothing) {
    Options o;
    o.prefs = R"({"gdpr_consent": "consent"})";
    LaunchWith("MainMenu", "free_parking", o);
    EXPECT_TRUE(MenuShown());
    Seconds(1);
    EXPECT_EQ(game->consent().updateCalls, 0);
    EXPECT_EQ(Find("ConsentForm"), nullptr);
}

// Arriving with a count of 3 and a network: backdrop and the loading text, the ad, and after
// the close the banner at the top, no backdrop, and the count at 0.
TEST_F(RealScenes, SelectionScreenShowsTheFullScreenAdThenTheBanner) {
    Options o;
    o.prefs = R"({"ad_count": 3, "gdpr_consent": "consent"})";
    o.services = R"({"ads": {"latencySeconds": 0.5}})";
    LaunchWith("SelectStage", "free_parking", o);
    EXPECT_TRUE(Shown("Canvas/InterstitialAdmobBackGround"));
    EXPECT_EQ(Comp<engine::TextLabel>("Canvas/InterstitialAdmobBackGround/LoadingText").text,
              dm().selectStageLoadingText);
    EXPECT_EQ(dm().GetAdCount(), 0);
    ASSERT_TRUE(Until([&] { return Shown("InterstitialAd.Close"); }, 1.5));
    EXPECT_EQ(Comp<engine::TextLabel>("Canvas/InterstitialAdmobBackGround/LoadingText").text, "");
    EXPECT_FALSE(Shown("Canvas/BannerAdmob"));
    TapShown("InterstitialAd.Close");
    ASSERT_TRUE(Until([&] { return Shown("BannerAd/View"); }, 1.5));
    EXPECT_FALSE(Shown("Canvas/InterstitialAdmobBackGround"));
    EXPECT_FALSE(Shown("Canvas/InterstitialAdmob"));
    EXPECT_TRUE(Shown("Canvas/BannerAdmob"));
    EXPECT_EQ(dm().GetAdCount(), 0);
    const engine::Rect banner = Comp<engine::RectTransform>("BannerAd/View").screenRect();
    EXPECT_FLOAT_EQ(banner.y + banner.height, 1080);
    Frames(1);
    Picture shot(Screenshot("ads_selection_screen_banner.png"));
    ASSERT_TRUE(shot.ok());
    const engine::Vec2 tag = BannerTagPoint();
    EXPECT_TRUE(Picture::Near(shot.At(static_cast<int>(tag.x), static_cast<int>(tag.y)),
                              engine::Color::RGBA8(24, 30, 40)));
    // The title button in the corner is neither covered nor blocked by the banner.
    const engine::Rect title = Comp<engine::RectTransform>("Canvas/ClickTitle").screenRect();
    for (const char* part : {"BannerAd/View/Creative", "BannerAd/View/Creative/Tag"}) {
        EXPECT_FALSE(Overlap(title, Comp<engine::RectTransform>(part).screenRect())) << part;
    }
    engine::SceneObject* hit =
        engine::UISystem::TryCurrent()->Raycast({title.x + title.width / 2, title.y + title.height - 4});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Path().rfind("Canvas/ClickTitle", 0), 0u) << hit->Path();
    // The lessons stay reachable under the banner.
    TapShown("Canvas/ClickStageFreeParking");
    Frames(2);
    EXPECT_EQ(SceneName(), "PlayCar");
}

// No fill: one error line, then the banner; leaving while the ad loads drops its answer.
TEST_F(RealScenes, SelectionScreenNoFillAndLeavingWhileLoading) {
    Options o;
    o.prefs = R"({"ad_count": 3, "gdpr_consent": "consent"})";
    o.services = R"({"ads": {"units": {"house-int": {"fill": false}}}})";
    LaunchWith("SelectStage", "free_parking", o);
    ASSERT_TRUE(Until([&] { return Shown("Canvas/BannerAdmob"); }, 1.5));
    EXPECT_EQ(LogCount("interstitial ad failed to load an ad with error : "), 1u);
    EXPECT_FALSE(Shown("Canvas/InterstitialAdmobBackGround"));

    logLines.clear();
    o.services = R"({"ads": {"latencySeconds": 1.0}})";
    LaunchWith("SelectStage", "free_parking", o);
    ASSERT_TRUE(Shown("Canvas/InterstitialAdmob"));
    game->engine().scenes().LoadScene("MainMenu");
    Frames(2);
    Seconds(1.5);
    EXPECT_EQ(Find("InterstitialAd"), nullptr);
    EXPECT_EQ(game->ads().interstitialsShown, 0);
    EXPECT_EQ(LogCount("Interstitial ad loaded"), 0u);
}

struct RealProgram : scenario::Run {};

// The program on its command line: first run on Android, the form tapped by the script.
TEST_F(RealProgram, ConsentFormAnsweredByAScript) {
    WriteFile("services.json", R"({"consent": {"latencySeconds": 0.2}})");
    WriteFile("script.json", R"([{"t":1.0,"tap":"ConsentForm.Decline"}])");
    const Result r =
        Headless("--platform android --network on --services " + Path("services.json") + " --script " +
                 Path("script.json") + " --seconds 1.5 --dump-state " + Path("state.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json state = ReadJson("state.json");
    EXPECT_EQ(state["prefs"]["gdpr_consent"], "not");
    EXPECT_TRUE(Object(state, "StartSetup").is_object());
    EXPECT_TRUE(Object(state, "ConsentForm").is_null());
    EXPECT_NE(r.output.find("광고 요청 불가 상태..."), std::string::npos);
}

// A platform with no ads: every placement gets "unused", nothing is shown, and the game plays on.
TEST_F(RealProgram, OtherPlatformPlaysOnWithoutAds) {
    WriteFile("prefs.json", R"({"ad_count": 3})");
    WriteFile("script.json", R"([{"t":1.0,"tap":"ClickStageFreeParking"}])");
    const Result r = Headless("--platform other --network on --scene SelectStage --script " +
                              Path("script.json") + " --seconds 2 --dump-state " + Path("state.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json state = ReadJson("state.json");
    EXPECT_EQ(state["scene"], "PlayCar");
    EXPECT_EQ(state["dataManager"]["adIDSelectstageInterstitial"], "unused");
    EXPECT_EQ(state["dataManager"]["adIDSelectstageBanner"], "unused");
    EXPECT_EQ(state["dataManager"]["adIDPlaycarBanner"], "unused");
    // Nothing is asked of the ad service for a unit that cannot fill, and no failure is logged.
    EXPECT_EQ(r.output.find("interstitial ad failed to load an ad with error : "), std::string::npos);
    EXPECT_NE(r.output.find("interstitial ad: this platform has no ad units"), std::string::npos);
    EXPECT_EQ(r.output.find("Interstitial ad loaded"), std::string::npos);
}

}  // namespace
