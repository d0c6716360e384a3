// The consent flow through the whole game: GDRPConsent on a menu scene laid out as the main menu
// lays it out (a set-up object that starts inactive, a loading text, the menu music), the real
// consent service with its settings, our consent form tapped through the real input.

#include <string>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/services/ConsentStateFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/Main/GDRPConsent.h"
#include "game/Main/GDRPConsent_tmp.h"
#include "game/scenes/SceneBuild.h"
#include "tests/scenarios/AdsFixture.h"

namespace {

using scenario::AdsSession;

void BuildConsentMenu(engine::Scene& scene) {
    engine::SceneObject& canvas = game::CreateCanvas(scene, "Canvas");
    engine::SceneObject& back = game::CreateUi(scene, "Backdrop", canvas, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
    game::AddImage(back, nullptr, engine::Color::RGBA8(38, 44, 56));
    engine::SceneObject& setup =
        game::CreateUi(scene, "StartSetup", canvas, {{0.3f, 0.4f}, {0.7f, 0.6f}, {0, 0}, {0, 0}});
    game::AddLabel(setup, "menu", 60);
    setup.SetActive(false);
    engine::SceneObject& loading =
        game::CreateUi(scene, "GDPRLoadingText", canvas, {{0.3f, 0.1f}, {0.7f, 0.2f}, {0, 0}, {0, 0}});
    game::AddLabel(loading, "…", 40);
    loading.SetActive(false);
    engine::SceneObject& music = scene.CreateObject("MainMusicAudio");
    auto& source = music.AddComponent<engine::AudioSource>();
    if (engine::AudioLibrary* library = engine::AudioLibrary::Current())
        source.clip = library->Get("bgm_menu");
    source.SetLoop(true);
    engine::SceneObject& consentObj = scene.CreateObject("GDPRConsent");
    auto& consent = consentObj.AddComponent<game::GDRPConsent>();
    consent.StartSetupObject = &setup;
    consent.GDPRConsentObject = &consentObj;
    consent.GDPRLoadingTextObject = &loading;
    consent.mainMusicAudio = &source;
}

struct ConsentFlow : AdsSession {
    Options With(const std::string& services, bool network = true, const std::string& prefs = "{}") {
        Options o;
        o.services = services;
        o.network = network;
        o.prefs = prefs;
        o.scenes = [](engine::SceneManager& s) { s.Register("ConsentMenu", BuildConsentMenu); };
        return o;
    }
    void Start(const Options& o) { LaunchWith("ConsentMenu", "free_parking", o); }
    bool MenuShown() {
        return Shown("Canvas/StartSetup") && !Shown("GDPRConsent") && !Shown("Canvas/GDPRLoadingText");
    }
};

// First run with a network: the loading text and the music while the form is asked, the answer
// stored, the menu shown.
TEST_F(ConsentFlow, FirstRunAsksAndStoresTheAnswer) {
    struct Case {
        const char* button;
        const char* stored;
    };
    for (Case c : {Case{"ConsentForm.Agree", "consent"}, Case{"ConsentForm.Decline", "not"}}) {
        SCOPED_TRACE(c.button);
        std::filesystem::remove(dir / "consent.json");
        logLines.clear();
        Start(With(R"({"consent": {"latencySeconds": 0.2}})"));
        EXPECT_TRUE(game->ads().raiseEventsOnMainThread());
        EXPECT_EQ(dm().GetGDPRConsent(), "yet");
        EXPECT_TRUE(Shown("Canvas/GDPRLoadingText"));
        EXPECT_FALSE(Shown("Canvas/StartSetup"));
        EXPECT_TRUE(Comp<engine::AudioSource>("MainMusicAudio").isPlaying());
        ASSERT_TRUE(Until([&] { return Shown(c.button); }, 2.0)) << "no consent form";
        if (std::string(c.button) == "ConsentForm.Agree") {
            Frames(1);
            scenario::Picture shot(Screenshot("ads_consent_form.png"));
            ASSERT_TRUE(shot.ok());
            // The agree plate's green under its own rectangle, the page dimmed behind the form.
            const engine::Rect agree = Comp<engine::RectTransform>("ConsentForm.Agree").screenRect();
            EXPECT_TRUE(
                scenario::Picture::Near(shot.At(static_cast<int>(agree.x + 6), static_cast<int>(agree.y + 6)),
                                        engine::Color::RGBA8(46, 125, 84)));
        }
        EXPECT_FALSE(MenuShown());
        const int initialisedBefore = game->ads().initializeCalls();
        TapShown(c.button);
        ASSERT_TRUE(Until([&] { return MenuShown(); }, 1.0));
        EXPECT_EQ(dm().GetGDPRConsent(), c.stored);
        EXPECT_EQ(game->ads().initializeCalls(), initialisedBefore + 1) << "the ad service is started again";
        EXPECT_EQ(LogCount("GDPR 동의 상태 콜백 확인"), 1u);
        EXPECT_EQ(LogCount("광고 요청 불가 상태..."), std::string(c.stored) == "not" ? 1u : 0u);
        EXPECT_EQ(Find("ConsentForm"), nullptr);
    }
}

// The form speaks the player's language, with that language's font and direction.
TEST_F(ConsentFlow, FormIsInThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* title;
        bool rtl;
    };
    for (Case c : {Case{"korean", "개인정보 보호", false}, Case{"arabic", "خصوصيتك", true},
                   Case{"hindi", "आपकी निजता", false}}) {
        SCOPED_TRACE(c.language);
        std::filesystem::remove(dir / "consent.json");
        Start(With("{}", true, std::string(R"({"language": ")") + c.language + "\"}"));
        ASSERT_TRUE(Until([&] { return Shown("ConsentForm.Agree"); }, 2.0));
        const auto& title = Comp<engine::TextLabel>("ConsentForm/Panel/Title");
        EXPECT_EQ(title.text, c.title);
        EXPECT_EQ(title.rtl, c.rtl);
        EXPECT_NE(title.font.path, engine::FontSpec{}.path) << "the language's own font";
        EXPECT_NE(Comp<engine::TextLabel>("ConsentForm/Panel/ConsentForm.Agree/Label").text, "Agree");
        Frames(1);
        Screenshot(std::string("ads_consent_form_") + c.language + ".png");
    }
}

// "consent" stored: the menu on the first frame, no question asked; no network: the same, and
// the stored value is left as it was.
TEST_F(ConsentFlow, StoredConsentOrNoNetworkShowsTheMenuAtOnce) {
    struct Case {
        const char* prefs;
        bool network;
        const char* stored;
    };
    for (Case c : {Case{R"({"gdpr_consent": "consent"})", true, "consent"}, Case{"{}", false, "yet"},
                   Case{R"({"gdpr_consent": "not"})", false, "not"}}) {
        SCOPED_TRACE(c.prefs);
        Start(With("{}", c.network, c.prefs));
        EXPECT_TRUE(MenuShown());
        EXPECT_EQ(game->consent().updateCalls, 0);
        EXPECT_EQ(game->ads().initializeCalls(), 1) << "only the state object's start-up";
        Seconds(2);
        EXPECT_EQ(Find("ConsentForm"), nullptr);
        EXPECT_EQ(dm().GetGDPRConsent(), c.stored);
    }
}

// "not" stored with a network: asked again. The service keeps the earlier answer and shows no
// form; the value stays "not".
TEST_F(ConsentFlow, StoredRefusalGoesThroughTheServiceAgain) {
    engine::ConsentStateFile((dir / "consent.json").string()).Save(engine::ConsentStateFile::Choice::Denied);
    Start(With("{}", true, R"({"gdpr_consent": "not"})"));
    EXPECT_FALSE(MenuShown());
    ASSERT_TRUE(Until([&] { return MenuShown(); }, 2.0));
    EXPECT_EQ(game->consent().updateCalls, 1);
    EXPECT_EQ(game->consent().formsShown, 0);
    EXPECT_EQ(dm().GetGDPRConsent(), "not");
}

// The two failures: the log carries the service's error text, the menu shows, nothing is stored.
TEST_F(ConsentFlow, FailuresAreLoggedAndTheMenuShows) {
    struct Case {
        const char* services;
        const char* line;
    };
    for (Case c :
         {Case{R"({"consent": {"updateError": "consent server answered 503"}})",
               "동의 상태 확인 실패 & 동의 이미 한 상태: consent error 1: consent server answered 503"},
          Case{R"({"consent": {"formError": "form page missing"}})",
               "동의 획득 실패: consent error 1: form page missing"}}) {
        SCOPED_TRACE(c.line);
        logLines.clear();
        Start(With(c.services));
        ASSERT_TRUE(Until([&] { return MenuShown(); }, 2.0));
        EXPECT_EQ(LogCount(c.line), 1u);
        EXPECT_EQ(dm().GetGDPRConsent(), "yet");
        EXPECT_EQ(game->ads().initializeCalls(), 2);
    }
}

// The privacy-options control: the form again, the new answer kept by the service, and the
// menu (already shown) shown again.
TEST_F(ConsentFlow, PrivacyOptionsAskAgain) {
    Start(With("{}"));
    ASSERT_TRUE(Until([&] { return Shown("ConsentForm.Agree"); }, 2.0));
    TapShown("ConsentForm.Agree");
    ASSERT_TRUE(Until([&] { return MenuShown(); }, 1.0));
    // The consent object is hidden now; a scene control would call it, so the test does.
    Get("GDPRConsent").SetActive(true);
    Comp<game::GDRPConsent>("GDPRConsent").OpenPrivacyOptions();
    ASSERT_TRUE(Until([&] { return Shown("ConsentForm.Decline"); }, 1.0));
    logLines.clear();
    TapShown("ConsentForm.Decline");
    ASSERT_TRUE(Until([&] { return MenuShown(); }, 1.0));
    EXPECT_EQ(LogCount("동의가 완료되었습니다. 다음 동작을 수행합니다."), 1u);
    EXPECT_FALSE(game->consent().CanRequestAds());
}

// Leaving the menu while the service still works: its answer finds no component and changes
// nothing.
TEST_F(ConsentFlow, AnswerAfterTheMenuIsLeftIsDropped) {
    Start(With(R"({"consent": {"latencySeconds": 1.0}})"));
    game->engine().scenes().LoadScene("SelectStage");
    Frames(2);
    Seconds(2);
    EXPECT_EQ(LogCount("GDPR 동의 상태 콜백 확인"), 0u);
    EXPECT_EQ(dm().GetGDPRConsent(), "yet");
}

// The self-contained variant: forgets the stored answer, asks again, starts the ads once they
// may be requested, and writes no preference.
TEST_F(ConsentFlow, SelfContainedVariantGathersConsentAndStartsAdsOnce) {
    engine::ConsentStateFile((dir / "consent.json").string()).Save(engine::ConsentStateFile::Choice::Granted);
    Options o = With("{}");
    o.scenes = [](engine::SceneManager& s) {
        s.Register("ConsentMenu", [](engine::Scene& scene) {
            game::CreateCanvas(scene, "Canvas");
            scene.CreateObject("GDRPConsent_tmp").AddComponent<game::GDRPConsent_tmp>();
        });
    };
    Start(o);
    auto& tmp = Comp<game::GDRPConsent_tmp>("GDRPConsent_tmp");
    EXPECT_FALSE(tmp.CanRequestAds()) << "the stored answer was forgotten";
    ASSERT_TRUE(Until([&] { return Shown("ConsentForm.Agree"); }, 2.0));
    const int before = game->ads().initializeCalls();
    TapShown("ConsentForm.Agree");
    ASSERT_TRUE(Until([&] { return tmp.adsInitialized(); }, 1.0));
    EXPECT_EQ(game->ads().initializeCalls(), before + 1);
    EXPECT_EQ(dm().GetGDPRConsent(), "yet");

    // An update failure is logged at error level with the service's text.
    logLines.clear();
    Options failing = o;
    failing.services = R"({"consent": {"updateError": "offline mirror"}})";
    Start(failing);
    Seconds(1);
    EXPECT_EQ(LogCount("Failed to gather consent : offline mirror"), 1u);
}

}  // namespace
