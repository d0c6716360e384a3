#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/AssetPacks.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/Loading/PackWait.h"
#include "game/scenes/PackWaitScene.h"
#include "tests/support/ServedPacks.h"
#include "tests/unit/game/GameFixture.h"

namespace {

using engine::PackState;
using game::DataManager;

const std::string kSounds = "drive sounds";
const std::string kFont = "a font";
const std::string kClips11 = "lesson 1-1 clips";
const std::string kClips12 = "lesson 1-2 clips";

// The scenes a player passes through, cut to what the gate sees: a start that makes the game
// state and goes on to the menu, the menu, and the driving scene.
struct PackGateTest : gametest::EngineFixture {
    testsupport::ServedTransport* transport = nullptr;

    void SetUp() override {
        EngineFixture::SetUp();
        engine::Log::SetStderrEnabled(false);
    }
    void TearDown() override {
        engine::AssetPacks::SetCurrent(nullptr);
        engine::Log::SetStderrEnabled(true);
        EngineFixture::TearDown();
    }
    // A site with the driving sounds for PlayCar and a font for Korean, written under the test folder.
    void ServeSite() {
        const std::string manifest =
            R"({"packs": [{"name": "sounds-drive", "size": 12, "sha256": ")" +
            testsupport::Sha256Of(kSounds) +
            R"(", "files": [{"path": "/data/audio/bgm_drive.wav", "offset": 0, "size": 12}]},
               {"name": "font-cjk", "size": 6, "sha256": ")" +
            testsupport::Sha256Of(kFont) +
            R"(", "files": [{"path": "/usr/share/fonts/cjk.ttc", "offset": 0, "size": 6}]},
               {"name": "lesson-1_1", "size": 16, "sha256": ")" +
            testsupport::Sha256Of(kClips11) +
            R"(", "files": [{"path": "/data/video/1_1_1.mp4", "offset": 0, "size": 10},
                            {"path": "/data/video/right/1_1_1.mp4", "offset": 10, "size": 6}]},
               {"name": "lesson-1_2", "size": 16, "sha256": ")" +
            testsupport::Sha256Of(kClips12) +
            R"(", "files": [{"path": "/data/video/1_2_1.mp4", "offset": 0, "size": 16}]}],
               "needs": {"scene/PlayCar": ["sounds-drive"], "language/korean": ["font-cjk"],
                         "lesson/1_1": ["lesson-1_1"], "lesson/1_2": ["lesson-1_2"]}})";
        std::string error;
        auto parsed = engine::ParsePackManifest(manifest, error);
        ASSERT_TRUE(parsed) << error;
        auto t = std::make_unique<testsupport::ServedTransport>();
        t->served["packs/sounds-drive.data"] = kSounds;
        t->served["packs/font-cjk.data"] = kFont;
        t->served["packs/lesson-1_1.data"] = kClips11;
        t->served["packs/lesson-1_2.data"] = kClips12;
        transport = t.get();
        engine::AssetPacks::SetCurrent(std::make_unique<engine::FetchedAssetPacks>(
            std::move(*parsed), "packs/", dir.string(), std::move(t)));
    }
    void Boot(int frames = 2) {
        eng->scenes().Register(
            "Start", [](engine::Scene& s) { s.CreateObject("DataManager").AddComponent<DataManager>(); });
        eng->scenes().Register("MainMenu", [](engine::Scene& s) { s.CreateObject("Menu"); });
        eng->scenes().Register("PlayCar", [](engine::Scene& s) { s.CreateObject("Car"); });
        eng->scenes().Register("PlayVideo", [](engine::Scene& s) { s.CreateObject("Lecture"); });
        game::InstallPackGate(eng->scenes());
        eng->scenes().LoadSceneNow("Start");
        Frames(frames);
    }
    std::string Scene() { return eng->scenes().activeScene()->name(); }
    std::string WaitText() {
        auto* label = eng->scenes().FindObject("PackWaitText");
        return label ? label->GetComponent<engine::TextLabel>()->text : "";
    }
};

TEST_F(PackGateTest, WhereEverythingIsPresentNoSceneWaitsAndNothingIsAdded) {
    Boot();
    EXPECT_EQ(Scene(), "MainMenu");
    EXPECT_EQ(eng->scenes().FindObject("LanguagePackCanvas"), nullptr);
    eng->scenes().LoadScene("PlayCar");
    Frames(1);
    EXPECT_EQ(Scene(), "PlayCar");
}

TEST_F(PackGateTest, ASceneWaitsWithAProgressBarUntilItsPackIsInThenLoads) {
    ServeSite();
    Boot();
    ASSERT_EQ(Scene(), "MainMenu");
    eng->scenes().LoadScene("PlayCar");
    Frames(1);
    EXPECT_EQ(Scene(), game::kPackWaitSceneName);
    EXPECT_FALSE(std::filesystem::exists(dir / "data/audio/bgm_drive.wav"));
    EXPECT_NE(eng->scenes().FindObject("PackBarFill"), nullptr);
    // The fetch delivers during the waiting scene's frames; then the driving scene is built.
    Frames(3);
    EXPECT_EQ(Scene(), "PlayCar");
    EXPECT_TRUE(std::filesystem::exists(dir / "data/audio/bgm_drive.wav"));
    EXPECT_EQ(transport->asked.size(), 1u);
    // Once in, a pack is not waited for again.
    eng->scenes().LoadScene("MainMenu");
    Frames(1);
    eng->scenes().LoadScene("PlayCar");
    Frames(1);
    EXPECT_EQ(Scene(), "PlayCar");
}

TEST_F(PackGateTest, AFailedFetchSaysSoAndATapTriesAgain) {
    ServeSite();
    transport->served.erase("packs/sounds-drive.data");
    Boot();
    eng->scenes().LoadScene("PlayCar");
    Frames(4);
    EXPECT_EQ(Scene(), game::kPackWaitSceneName);
    EXPECT_NE(WaitText().find("did not finish"), std::string::npos) << WaitText();
    EXPECT_NE(WaitText().find("Tap to try again"), std::string::npos) << WaitText();
    Frames(30);
    EXPECT_EQ(transport->asked.size(), 1u) << "no retry until the player asks";

    transport->served["packs/sounds-drive.data"] = kSounds;
    auto* wait = eng->scenes().FindObjectOfType<game::PackWait>();
    ASSERT_NE(wait, nullptr);
    wait->ClickRetry();
    Frames(3);
    EXPECT_EQ(Scene(), "PlayCar");
}

TEST_F(PackGateTest, TheStoredLanguagesFontIsWaitedForAndAChosenOneIsFetchedAtOnce) {
    ServeSite();
    Boot();
    // English needs nothing; the menu has the (hidden) bar of the language watch.
    EXPECT_EQ(Scene(), "MainMenu");
    auto* bar = eng->scenes().FindObject("LanguagePackCanvas/PackBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->activeSelf());

    // Choosing Korean in the menu fetches its font while the menu goes on, with the bar shown.
    DataManager::Instance()->SetLanguage("korean");
    Frames(1);
    EXPECT_EQ(Scene(), "MainMenu");
    EXPECT_TRUE(bar->activeSelf());
    Frames(2);
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_TRUE(std::filesystem::exists(dir / "usr/share/fonts/cjk.ttc"));
    EXPECT_EQ(engine::AssetPacks::Current().landedCount(), 1u);
}

TEST_F(PackGateTest, AChosenLanguagesFontThatFailsIsAskedForAgainNowAndThen) {
    ServeSite();
    transport->served.erase("packs/font-cjk.data");
    Boot();
    DataManager::Instance()->SetLanguage("korean");
    Frames(3);
    EXPECT_EQ(engine::AssetPacks::Current().Request("font-cjk").state, PackState::Failed);
    EXPECT_EQ(Scene(), "MainMenu") << "the menu goes on in the default font";
    const size_t asked = transport->asked.size();
    Frames(60);  // a second: not yet
    EXPECT_EQ(transport->asked.size(), asked);
    transport->served["packs/font-cjk.data"] = kFont;
    Frames(5 * 60);
    EXPECT_GT(transport->asked.size(), asked);
    EXPECT_EQ(engine::AssetPacks::Current().Request("font-cjk").state, PackState::Ready);
    EXPECT_FALSE(eng->scenes().FindObject("LanguagePackCanvas/PackBar")->activeSelf());
}

TEST_F(PackGateTest, AtStartUpTheStoredLanguagesFontComesBeforeTheMenu) {
    prefs->SetString("language", "korean");
    ServeSite();
    Boot(1);
    // Start has made the game state and asked for the menu, which waits for Korean's font.
    EXPECT_EQ(Scene(), game::kPackWaitSceneName);
    EXPECT_EQ(engine::AssetPacks::Current().Request("font-cjk").state, PackState::Fetching);
    Frames(2);
    EXPECT_EQ(Scene(), "MainMenu");
    EXPECT_TRUE(std::filesystem::exists(dir / "usr/share/fonts/cjk.ttc"));
}

// A lesson's clips are let go once its lecture is over, and fetched again for the next lecture.
TEST_F(PackGateTest, ALecturesClipsGoWhenItEndsAndComeBackWhenItIsPlayedAgain) {
    ServeSite();
    Boot();
    const auto clip11 = dir / "data/video/1_1_1.mp4";
    const auto clip11right = dir / "data/video/right/1_1_1.mp4";
    const auto clip12 = dir / "data/video/1_2_1.mp4";
    const auto lecture = [&](const char* stage) {
        DataManager::Instance()->satageNow = stage;
        eng->scenes().LoadScene("PlayVideo");
        Frames(1);
        // While its clips come, the waiting scene keeps what it waits for.
        EXPECT_EQ(Scene(), game::kPackWaitSceneName) << stage;
        Frames(3);
        EXPECT_EQ(Scene(), "PlayVideo") << stage;
    };

    lecture("1_1");
    EXPECT_TRUE(std::filesystem::exists(clip11));
    EXPECT_TRUE(std::filesystem::exists(clip11right));
    eng->scenes().LoadScene("PlayCar");
    Frames(4);
    ASSERT_EQ(Scene(), "PlayCar");
    EXPECT_FALSE(std::filesystem::exists(clip11));
    EXPECT_FALSE(std::filesystem::exists(clip11right));
    EXPECT_TRUE(std::filesystem::exists(dir / "data/audio/bgm_drive.wav")) << "only lecture clips go";

    // The lecture again: fetched once more.
    const size_t asked = transport->asked.size();
    lecture("1_1");
    EXPECT_EQ(transport->asked.size(), asked + 1);
    EXPECT_TRUE(std::filesystem::exists(clip11));

    // Straight from one lecture to another: only the current lesson's clips are kept.
    lecture("1_2");
    EXPECT_TRUE(std::filesystem::exists(clip12));
    EXPECT_FALSE(std::filesystem::exists(clip11));
    eng->scenes().LoadScene("MainMenu");
    Frames(1);
    EXPECT_FALSE(std::filesystem::exists(clip12));
}

}  // namespace
