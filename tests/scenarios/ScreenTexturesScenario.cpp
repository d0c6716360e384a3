// A screen holds the pictures and texts it draws, not those of the screens the player came
// through: each screen is reached through others and then compared with the same screen started
// on its own, after the same frames of it have been drawn. The title screen's backdrop alone is
// tens of megabytes at 2636x1080, so holding it through a lecture shows at once.

#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/ScenarioRunner.h"

namespace {

using ScreenTexturesScenario = scenario::Run;

struct Case {
    const char* name;
    std::vector<std::pair<double, std::string>> taps;  // from the title screen, the last one leads here
    const char* scene;                                // the screen started on its own
    const char* stage;                                // for --stage, or empty
};

TEST_F(ScreenTexturesScenario, AScreenReachedThroughOthersHoldsWhatItHoldsStartedOnItsOwn) {
    const std::vector<Case> cases{
        {"selection screen", {{1.0, "PerformGameStart"}}, "SelectStage", ""},
        {"lecture", {{1.0, "PerformGameStart"}, {3.0, "ClickStage1_1"}}, "PlayVideo", "1_1"},
        {"title screen, back from the selection screen",
         {{1.0, "PerformGameStart"}, {3.0, "ClickTitle"}},
         "MainMenu",
         ""},
    };
    WriteFile("prefs.json",
              R"({"language":"english","first_start":"false","first_lecture":"false","gdpr_consent":"agree"})");
    // Two frames of the screen drawn (the second keeps the sprites stretched to their size on
    // screen), then its state.
    auto run = [&](const std::string& start, double arrival, const std::vector<std::pair<double, std::string>>& taps,
                   const std::string& dumpName) {
        nlohmann::json events = nlohmann::json::array();
        double last = 0;
        for (const auto& [t, target] : taps) {
            // Each screen on the way is drawn before it is left.
            events.push_back({{"t", t - 0.5}, {"screenshot", Path("on_the_way.png")}});
            events.push_back({{"t", t}, {"tap", target}});
            last = t;
        }
        const double at = (taps.empty() ? 0 : last) + arrival;
        events.push_back({{"t", at}, {"screenshot", Path("first.png")}});
        events.push_back({{"t", at + 0.5}, {"screenshot", Path("second.png")}});
        events.push_back({{"t", at + 0.6}, {"dump", Path(dumpName)}});
        WriteFile("script.json", events.dump());
        return Headless(start + " --size 2636x1080 --seconds " + std::to_string(at + 0.8) + " --script " +
                        Path("script.json"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string own = std::string("--scene ") + c.scene + (*c.stage ? std::string(" --stage ") + c.stage : "");
        auto alone = run(own, 1.0, {}, "alone.json");
        ASSERT_EQ(alone.status, 0) << alone.output;
        auto through = run("", 1.0, c.taps, "through.json");
        ASSERT_EQ(through.status, 0) << through.output;
        const nlohmann::json a = ReadJson("alone.json"), t = ReadJson("through.json");
        ASSERT_EQ(a["scene"], c.scene);
        ASSERT_EQ(t["scene"], c.scene);
        const nlohmann::json& held = t["textures"];
        const nlohmann::json& own_ = a["textures"];
        ASSERT_TRUE(held.is_object() && own_.is_object()) << through.output;
        EXPECT_EQ(held["sprites"], own_["sprites"]) << held.dump() << " against " << own_.dump();
        EXPECT_EQ(held["spriteBytes"], own_["spriteBytes"]) << held.dump() << " against " << own_.dump();
        EXPECT_EQ(held["stretchedCopyBytes"], own_["stretchedCopyBytes"]) << held.dump() << " against " << own_.dump();
        // A subtitle or a label may have moved on by a frame between the two runs.
        EXPECT_LE(held["texts"].get<long>(), own_["texts"].get<long>() + 2) << held.dump() << " against " << own_.dump();
    }
}

}  // namespace
