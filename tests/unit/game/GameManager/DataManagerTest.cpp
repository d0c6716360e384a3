/*
 * Boots a small game on the fixture's engine and checks what the DataManager state object does at
 * start-up and afterwards: the defaults it writes, the scene it leads to, its single instance,
 * muting, ad ids and the font index. Tests that call Boot register the scenes, load the start
 * scene and run one frame, after which the instance is read through DataManager::Instance().
 * StartEngine stands for the next run of the game: the engine and the store are new, but the
 * preference file and the platform object carry over.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/services/ServiceSettings.h"
#include "game/GameManager/DataManager.h"
#include "game/GameManager/LaunchOptions.h"
#include "tests/unit/game/GameFixture.h"

using game::DataManager;

namespace {

// Scenes belong to one engine, so Boot registers them again after each StartEngine. A test that
// needs an extra service or scene must set it on the current engine before Boot, because start-up
// happens inside Boot's single frame.
struct DataManagerTest : gametest::EngineFixture {
    // A start scene with the state object, and a menu scene with two sound sources, one hidden.
    void RegisterScenes() {
        eng->scenes().Register(
            "Start", [](engine::Scene& s) { s.CreateObject("DataManager").AddComponent<DataManager>(); });
        eng->scenes().Register("MainMenu", [](engine::Scene& s) {
            s.CreateObject("Music").AddComponent<engine::AudioSource>();
            auto& later = s.CreateObject("Later");
            later.AddComponent<engine::AudioSource>();
            later.SetActive(false);
        });
    }
    void Boot() {
        RegisterScenes();
        eng->scenes().LoadSceneNow("Start");
        Frames(1);  // first frame: start-up, then "MainMenu" loads at the frame's end
    }
    // Reads the file itself rather than asking the store, so a value held only in memory would not
    // pass. The parse throws if the file is absent or empty, which fails the test.
    nlohmann::json PrefsFile() {
        std::ifstream in(prefsPath);
        return nlohmann::json::parse(in);
    }
};

TEST_F(DataManagerTest, FirstRunWritesEveryDefaultAndLaterRunsKeepChanges) {
    Boot();
    EXPECT_EQ(eng->scenes().activeScene()->name(), "MainMenu");
    // The comparison covers the whole object, so an extra key fails as well as a wrong value. The
    // flags are stored as the strings "true" and "false", while the two numbers are JSON integers.
    const nlohmann::json defaults = {{"car_color", 0},
                                     {"ad_count", 3},
                                     {"first_start", "true"},
                                     {"first_lecture", "true"},
                                     {"steeringwheel_position", "left"},
                                     {"language", "english"},
                                     {"sound_mute", "false"},
                                     {"gdpr_consent", "yet"}};
    EXPECT_EQ(PrefsFile(), defaults);

    // No save call follows the setters: the changes have to reach the file on their own before
    // StartEngine opens a new store on the same path.
    DataManager::Instance()->SetLanguage("korean");
    DataManager::Instance()->SetCarColor(7);
    StartEngine();
    Boot();
    EXPECT_EQ(DataManager::Instance()->GetLanguage(), "korean");
    EXPECT_EQ(DataManager::Instance()->GetCarcColor(), 7);
    EXPECT_EQ(PrefsFile()["ad_count"], 3);
}

// Where the start scene leads is the running engine's own option: an engine that offers none
// goes to the main menu, whatever another engine of the process was told.
TEST_F(DataManagerTest, TheFirstSceneIsTheRunningEnginesOwnChoice) {
    // The engine is handed a raw pointer to this local. That holds because the StartEngine below
    // destroys the engine while launch is still in scope.
    game::LaunchOptions launch;
    launch.firstScene = "Trial";
    launch.stage = "2_3";
    eng->SetService<game::LaunchOptions>(&launch);
    eng->scenes().Register("Trial", [](engine::Scene& s) { s.CreateObject("TrialRoot"); });
    Boot();
    EXPECT_EQ(eng->scenes().activeScene()->name(), "Trial");
    EXPECT_EQ(DataManager::Instance()->satageNow, "2_3");

    StartEngine();
    Boot();
    EXPECT_EQ(eng->scenes().activeScene()->name(), "MainMenu");
    EXPECT_EQ(DataManager::Instance()->satageNow, "free_parking");
}

// Only num 1 counts up and 0 resets; the other values tried, 7 and -1, leave the counter alone. So
// 4 becomes 5 with 1, 0 with 0, and stays 4 with 7.
TEST_F(DataManagerTest, SetAdCountRules) {
    Boot();
    DataManager* dm = DataManager::Instance();
    struct Case {
        int stored;
        int num;
        int expected;
    };
    // A counter at the top of its range stays there instead of wrapping to a negative count.
    for (Case c : {Case{4, 1, 5}, Case{4, 0, 0}, Case{4, 7, 4}, Case{0, 1, 1}, Case{9, -1, 9},
                   Case{INT_MAX, 1, INT_MAX}, Case{INT_MAX - 1, 1, INT_MAX}}) {
        // Written straight to the store the engine uses, so each case starts from its own count
        // and not from the previous result.
        prefs->SetInt("ad_count", c.stored);
        dm->SetAdCount(c.num);
        EXPECT_EQ(dm->GetAdCount(), c.expected) << "stored " << c.stored << ", num " << c.num;
    }
}

TEST_F(DataManagerTest, ASecondStateObjectDestroysItselfAndTheFirstKeepsItsFields) {
    Boot();
    DataManager* first = DataManager::Instance();
    first->satageNow = "2_3";
    first->speed = 1.25f;
    eng->scenes().LoadScene("Start");  // the start scene loaded again brings a second one
    // LoadScene queues the load instead of making it at once, so frames must run before the second
    // object exists and can remove itself.
    Frames(2);
    EXPECT_EQ(DataManager::Instance(), first);
    // The same instance pointer would not prove that the duplicate is gone, so the objects are
    // counted too.
    EXPECT_EQ(eng->scenes().FindObjectsOfType<DataManager>(true).size(), 1u);
    EXPECT_EQ(first->satageNow, "2_3");
    EXPECT_EQ(first->speed, 1.25f);
}

// No scene here creates a DataManager, so the first Instance() call has to build the object
// itself. One frame then has to give what Boot gives: defaults written, "MainMenu" loaded, full
// screen set and the ads initialized once.
TEST_F(DataManagerTest, InstanceMadeOnDemandRunsTheSameStartUp) {
    RegisterScenes();
    eng->scenes().Register("Empty", [](engine::Scene& s) { s.CreateObject("Nothing"); });
    eng->scenes().LoadSceneNow("Empty");
    DataManager* dm = DataManager::Instance();
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->sceneObject().name(), "DataManager");
    EXPECT_EQ(DataManager::Instance(), dm);
    Frames(1);
    EXPECT_EQ(eng->scenes().activeScene()->name(), "MainMenu");
    EXPECT_TRUE(prefs->HasKey("gdpr_consent"));
    EXPECT_EQ(DataManager::Instance(), dm);  // it survived the load
    EXPECT_TRUE(platform.fullScreen());
    EXPECT_EQ(ads->initializeCalls(), 1);
}

TEST_F(DataManagerTest, SceneLoadMutesOnlySourcesActiveAtThatMoment) {
    // Must be stored before Boot, because the menu scene is loaded, and its sources muted, within
    // Boot's frame.
    prefs->SetString("sound_mute", "TRUE");  // parsed without regard to case
    Boot();
    auto* music = eng->scenes().FindObject("Music")->GetComponent<engine::AudioSource>();
    engine::SceneObject* later = eng->scenes().FindObject("Later");
    EXPECT_TRUE(music->mute());
    // The count is 1 because "Later" was inactive when the scene loaded. Activating it afterwards
    // leaves it unmuted, so muting is a single pass at load and not a rule applied to sources as
    // they wake.
    EXPECT_EQ(DataManager::Instance()->ToJson()["allAudioSources"], 1);
    later->SetActive(true);
    EXPECT_FALSE(later->GetComponent<engine::AudioSource>()->mute());
}

TEST_F(DataManagerTest, AdIdsFollowThePlatformFromTheSettings) {
    // The two iPhone banners share the value "t-ban", so only the Android row can show that the
    // two banner fields are not swapped.
    const engine::ServiceSettings settings = engine::ServiceSettings::Parse(R"({"unitIds": {
        "android": {"selectstageInterstitial": "a-int", "selectstageBanner": "a-ban", "playcarBanner": "a-car"},
        "iphone": {"selectstageInterstitial": "t-int", "selectstageBanner": "t-ban", "playcarBanner": "t-ban"}}})",
                                                                            "test");
    struct Case {
        engine::PlatformKind kind;
        const char* interstitial;
        const char* banner;
        const char* car;
    };
    for (Case c : {Case{engine::PlatformKind::Android, "a-int", "a-ban", "a-car"},
                   Case{engine::PlatformKind::IPhone, "t-int", "t-ban", "t-ban"},
                   Case{engine::PlatformKind::Other, "unused", "unused", "unused"}}) {
        // The ids are checked after a fresh start-up for each platform. The settings service goes
        // in again each time because it was set on the engine just destroyed, and the kind must be
        // set before Boot.
        StartEngine();
        eng->SetService<engine::ServiceSettings>(const_cast<engine::ServiceSettings*>(&settings));
        platform.SetKind(c.kind);
        Boot();
        DataManager* dm = DataManager::Instance();
        EXPECT_EQ(dm->adIDSelectstageInterstitial, c.interstitial);
        EXPECT_EQ(dm->adIDSelectstageBanner, c.banner);
        EXPECT_EQ(dm->adIDPlaycarBanner, c.car);
    }
    platform.SetKind(engine::PlatformKind::Other);
}

TEST_F(DataManagerTest, FontIndexFollowsTheLanguageTableExactly) {
    Boot();
    DataManager* dm = DataManager::Instance();
    struct Case {
        const char* language;
        int index;
    };
    // The lookup is case-sensitive: "Indonesian" gives 17, while "indonesian" falls through to 0.
    // An unknown language also gives 0, the same index as English, so 0 alone does not tell the
    // two apart.
    for (Case c : {Case{"english", 0}, Case{"arabic", 6}, Case{"Indonesian", 17}, Case{"indonesian", 0},
                   Case{"ukrainian", 27}, Case{"klingon", 0}}) {
        dm->SetLanguage(c.language);
        EXPECT_EQ(dm->GetFontIndex(), c.index) << c.language;
    }
}

}  // namespace
