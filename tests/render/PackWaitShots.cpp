#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/AssetPacks.h"
#include "engine/render/Renderer.h"
#include "engine/ui/TextLabel.h"
#include "tests/scenarios/SessionFixture.h"
#include "tests/support/ServedPacks.h"

namespace {

using engine::Color;

// Half of a pack comes at once; the rest when the test lets it, as a slow phone line would.
class SlowTransport : public testsupport::ServedTransport {
public:
    bool hold = true;
    void Start(const std::string& url, uint64_t maxBytes, Progress progress, Done done,
               Failed failed) override {
        pending_ = [=, this] { testsupport::ServedTransport::Start(url, maxBytes, progress, done, failed); };
        progress(5, 10);
    }
    void Poll() override {
        if (!hold && pending_) {
            std::exchange(pending_, nullptr)();
        }
        testsupport::ServedTransport::Poll();
    }

private:
    std::function<void()> pending_;
};

// The lecture of lesson 1-1 on a site where its clips come later: the waiting scene's bar and
// message over the game's own dark background, then the lecture.
struct PackWaitShots : scenario::Session {
    SlowTransport* transport = nullptr;

    void TearDown() override {
        engine::AssetPacks::SetCurrent(nullptr);
        Session::TearDown();
    }
    void Serve(bool reachable) {
        const std::string bytes = "clip bytes";
        std::string error;
        auto manifest = engine::ParsePackManifest(
            R"({"packs": [{"name": "lesson-1_1", "size": 10, "sha256": ")" + testsupport::Sha256Of(bytes) +
                R"(", "files": [{"path": "/data/video/1_1_1.mp4", "offset": 0, "size": 10}]},
                {"name": "font-cjk", "size": 10, "sha256": ")" +
                testsupport::Sha256Of(bytes) +
                R"(", "files": [{"path": "/usr/share/fonts/cjk.ttc", "offset": 0, "size": 10}]}],
                "needs": {"lesson/1_1": ["lesson-1_1"], "language/korean": ["font-cjk"]}})",
            error);
        ASSERT_TRUE(manifest) << error;
        auto t = std::make_unique<SlowTransport>();
        if (reachable) t->served["packs/lesson-1_1.data"] = t->served["packs/font-cjk.data"] = bytes;
        transport = t.get();
        engine::AssetPacks::SetCurrent(std::make_unique<engine::FetchedAssetPacks>(
            std::move(*manifest), "packs/", (dir / "site").string(), std::move(t)));
    }
    void Shot(const std::string& name) {
        std::filesystem::create_directories(DS_SCREENSHOT_DIR);
        EXPECT_TRUE(game->SaveScreenshot(std::string(DS_SCREENSHOT_DIR) + "/" + name + ".png"));
    }
    Color Pixel(float x, float y) {
        return game->render().renderer().ReadPixel(static_cast<int>(x), static_cast<int>(y));
    }
    std::string Text() { return Comp<engine::TextLabel>("PackWaitCanvas/PackWaitShade/PackWaitText").text; }
};

TEST_F(PackWaitShots, TheLectureWaitsBehindABarUntilItsClipsAreIn) {
    Launch("SelectStage", "1_1");
    Serve(true);
    dm().satageNow = "1_1";
    game->engine().scenes().LoadScene("PlayVideo");
    Frames(3);
    ASSERT_EQ(SceneName(), "PackWait");
    Shot("pack_wait_half");
    EXPECT_EQ(Text(), "Loading\xE2\x80\xA6 50%");
    const auto bar = Corners("PackWaitCanvas/PackWaitShade/PackBar");
    const float midY = (bar[0].y + bar[1].y) / 2;
    const float width = bar[2].x - bar[0].x;
    const Color done = Pixel(bar[0].x + width * 0.25f, midY);
    const Color todo = Pixel(bar[0].x + width * 0.75f, midY);
    EXPECT_GT(done.b, 0.8f) << "the fetched half is the bar's blue";
    EXPECT_LT(todo.b, 0.5f) << "the rest is the dim track";
    const Color shade = Pixel(bar[0].x - 40, midY);
    EXPECT_LT(shade.r + shade.g + shade.b, 0.5f) << "over the dark background";

    transport->hold = false;
    Frames(3);
    EXPECT_EQ(SceneName(), "PlayVideo");
    EXPECT_TRUE(std::filesystem::exists(dir / "site/data/video/1_1_1.mp4"));
}

// The player is told in their own language; the server's answer goes to the log. A language whose
// font is itself still on its way is told in English, which the first load can draw.
TEST_F(PackWaitShots, AFailedFetchTellsThePlayerAndATapTriesAgain) {
    struct Case {
        const char* language;
        const char* text;
    };
    for (const Case& c : {Case{"english", "The download did not finish. Tap to try again."},
                          Case{"deutsch", "Der Download wurde nicht abgeschlossen. Tippe, um es erneut zu versuchen."},
                          Case{"korean", "The download did not finish. Tap to try again."}}) {
        SCOPED_TRACE(c.language);
        Launch("SelectStage", "1_1", {2636, 1080}, std::string(R"({"language": ")") + c.language + "\"}");
        Serve(false);
        transport->hold = false;
        dm().satageNow = "1_1";
        game->engine().scenes().LoadScene("PlayVideo");
        Frames(3);
        ASSERT_EQ(SceneName(), "PackWait");
        if (std::string(c.language) == "english") Shot("pack_wait_failed");
        EXPECT_EQ(Text(), c.text);

        // (This transport carries one download at a time: the Korean font and clips would cross.)
        if (std::string(c.language) != "korean") {
            transport->served["packs/lesson-1_1.data"] = "clip bytes";
            Tap("PackWaitCanvas/PackWaitShade");
            Frames(3);
            EXPECT_EQ(SceneName(), "PlayVideo") << Text();
        }
        engine::AssetPacks::SetCurrent(nullptr);
    }
}

TEST_F(PackWaitShots, BackLeavesTheWaitForTheScreenThePlayerCameFrom) {
    Launch("SelectStage", "1_1");
    Serve(false);
    transport->hold = false;
    dm().satageNow = "1_1";
    game->engine().scenes().LoadScene("PlayVideo");
    Frames(3);
    ASSERT_EQ(SceneName(), "PackWait");
    Key(engine::Key::Escape);
    Frames(2);
    EXPECT_EQ(SceneName(), "SelectStage");
}

// A language chosen in the menu: its font comes while the menu goes on, with a thin bar at the
// foot of the screen that goes once the font is in.
TEST_F(PackWaitShots, AChosenLanguagesFontComesUnderTheMenuWithAThinBar) {
    Serve(true);
    Launch("MainMenu", "1_1");
    const auto bar = Corners("LanguagePackCanvas/PackBar");
    EXPECT_FALSE(Get("LanguagePackCanvas/PackBar").activeSelf());
    dm().SetLanguage("korean");
    Frames(2);
    EXPECT_EQ(SceneName(), "MainMenu");
    ASSERT_TRUE(Get("LanguagePackCanvas/PackBar").activeSelf());
    Shot("pack_language_bar");
    const float y = (bar[0].y + bar[1].y) / 2;
    EXPECT_LE(bar[0].y, 1.0f) << "at the foot of the screen";
    EXPECT_GT(Pixel(bar[0].x + (bar[2].x - bar[0].x) * 0.25f, y).b, 0.8f) << "half of it fetched";

    transport->hold = false;
    Frames(2);
    EXPECT_FALSE(Get("LanguagePackCanvas/PackBar").activeSelf());
    EXPECT_TRUE(std::filesystem::exists(dir / "site/usr/share/fonts/cjk.ttc"));
}

}  // namespace
