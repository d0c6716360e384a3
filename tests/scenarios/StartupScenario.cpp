/*
 * Starts the game as a separate headless run for each scenario and judges it from outside, by exit
 * status, printed output and the files it leaves behind. A test first writes any preferences or
 * input script, then runs the game, then reads back the JSON state dumps, so the order of those
 * steps matters. The three fixture names are aliases of one type, scenario::Run, and serve to
 * group the tests under separate suite names. ASSERT on the exit status comes before any dump is
 * read, because a failed run may have left none.
 */
#include "tests/scenarios/ScenarioRunner.h"

namespace {

using StartupScenario = scenario::Run;

TEST_F(StartupScenario, FirstRunWritesDefaultsAndReachesTheMenu) {
    // Without a network the consent flow leaves "gdpr_consent" as it is.
    auto r = Headless("--network off --seconds 1 --dump-state " + Path("state.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto state = ReadJson("state.json");
    // Stops here if the dump is not an object, since indexing a const JSON value of another kind
    // by key would throw or assert instead of failing with the game's output.
    ASSERT_TRUE(state.is_object()) << r.output;
    EXPECT_EQ(state["scene"], "MainMenu");
    // One simulated second in 60 frames means a default step of 1/60 s.
    EXPECT_EQ(state["frame"], 60);
    EXPECT_EQ(state["dataManager"]["gearPos"], "p");
    EXPECT_EQ(state["dataManager"]["satageNow"], "free_parking");
    EXPECT_EQ(state["dataManager"]["adIDPlaycarBanner"], "unused");
    // Pairs that start with a string make nlohmann build an object. Both comparisons below are for
    // whole objects, so an added, missing or renamed preference fails the test until this list is
    // updated.
    const nlohmann::json defaults = {{"car_color", 0},
                                     {"ad_count", 3},
                                     {"first_start", "true"},
                                     {"first_lecture", "true"},
                                     {"steeringwheel_position", "left"},
                                     {"language", "english"},
                                     {"sound_mute", "false"},
                                     {"gdpr_consent", "yet"}};
    EXPECT_EQ(ReadJson("prefs.json"), defaults);
    EXPECT_EQ(state["prefs"], defaults);
}

TEST_F(StartupScenario, ASecondRunKeepsChangedPreferences) {
    WriteFile("prefs.json", R"({"car_color": 4, "ad_count": 9, "language": "korean", "sound_mute": "true"})");
    auto r = Headless("--seconds 0.5 --dump-state " + Path("state.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto prefs = ReadJson("prefs.json");
    EXPECT_EQ(prefs["car_color"], 4);
    EXPECT_EQ(prefs["ad_count"], 9);
    EXPECT_EQ(prefs["language"], "korean");
    EXPECT_EQ(prefs["sound_mute"], "true");
    EXPECT_EQ(prefs["first_start"], "true");  // missing keys get their defaults
    // Four keys came from the file and four were filled in, which makes the full set of eight.
    EXPECT_EQ(prefs.size(), 8u);
}

TEST_F(StartupScenario, ADamagedPreferenceFileIsSetAsideAndDefaultsApply) {
    // The text breaks off inside a key, so it cannot be parsed. The readable car_color of 4 must
    // not survive either: the check below expects the default 0.
    WriteFile("prefs.json", "{\"car_color\": 4, \"lang");
    auto r = Headless("--seconds 0.2");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadJson("prefs.json")["car_color"], 0);
    EXPECT_TRUE(std::filesystem::exists(Path("prefs.json.damaged")));
}

TEST_F(StartupScenario, BadArgumentsGiveOneLineAndStatusTwo) {
    struct Case {
        const char* args;
        const char* mentions;
    };
    // The second member is text that the error output must contain. For an unknown scene that is
    // the scene's name, not the option.
    const Case cases[] = {
        {"--platform windows", "--platform"},
        {"--network maybe", "--network"},
        {"--size 12", "--size"},
        {"--fixed-dt -1", "--fixed-dt"},
        {"--seconds x", "--seconds"},
        {"--screenshot nope", "--screenshot"},
        {"--bogus", "--bogus"},
        {"--scene Nowhere", "Nowhere"},
        {"--script /no/such.json", "--script"},
        {"--data", "--data"},
    };
    for (const Case& c : cases) {
        // The case's arguments go last, so "--data" stands there without a value, and "--seconds
        // x" must be rejected even though a valid "--seconds 0" precedes it.
        auto r = Game(std::string("--headless --seconds 0 ") + c.args, false);
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << ": " << r.output;
        // Counting newlines with a limit of one accepts a message with or without a final line
        // break.
        EXPECT_LE(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.args << ": " << r.output;
    }
}

TEST_F(StartupScenario, MissingDataFolderIsAnErrorNotACrash) {
    auto r = Game("--headless --seconds 0.1 --data " + Path("nothing-here"), false);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("data folder"), std::string::npos) << r.output;
}

TEST_F(StartupScenario, ScriptedTapAndScreenshot) {
    // The raw strings close before each Path and reopen after it, which keeps the JSON quotes
    // around the file names.
    WriteFile("script.json", R"([{"t": 0.5, "screenshot": ")" + Path("menu.png") + R"("},
                                  {"t": 0.6, "dump": ")" +
                                 Path("mid.json") + R"("}])");
    WriteFile("prefs.json", R"({"first_start": "false"})");
    auto r = Headless("--size 1318x540 --seconds 1 --script " + Path("script.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(Path("menu.png")));
    const auto mid = ReadJson("mid.json");
    // The tolerance is slightly more than one 1/60 s frame, so the dump may fall on a neighbouring
    // frame.
    EXPECT_NEAR(mid["time"].get<double>(), 0.6, 0.02);
    EXPECT_EQ(Object(mid, "Canvas/MainMenu/MainTitleText")["text"], "Driving School");
}

}  // namespace

namespace {

using TrialScenario = scenario::Run;

// The sound trial scene from the command line: the tone restarts 2 s into the clip at 8 s and
// fades in over 2 s; the button plays its click.
TEST_F(TrialScenario, AudioTrialLoopsWithAFadeInAndTheButtonPlays) {
    WriteFile("script.json", R"([{"t": 1, "tap": "clickAudioTest"}, {"t": 1.05, "dump": ")" + Path("a.json") +
                                 R"("}, {"t": 9, "dump": ")" + Path("b.json") + R"("}, {"t": 11, "dump": ")" +
                                 Path("c.json") + R"("}])");
    auto r = Headless("--scene AudioTrial --seconds 11.1 --script " + Path("script.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    // Parses the dump anew on each call and returns a copy, so the result does not depend on the
    // temporary document.
    auto audio = [&](const char* file, const char* path) { return Object(ReadJson(file), path)["audio"]; };
    EXPECT_TRUE(audio("a.json", "AudioClick")["playing"].get<bool>());
    const auto b = audio("b.json", "AudioLoop");
    // One second after the restart the position is 2 + 1 = 3 s, and the fade is halfway, 1 / 2 =
    // 0.5.
    EXPECT_NEAR(b["time"].get<double>(), 3.0, 0.1);
    EXPECT_NEAR(b["volume"].get<double>(), 0.5, 0.05);
    const auto c = audio("c.json", "AudioLoop");
    // Three seconds after the restart the position is 2 + 3 = 5 s. The fade ended at 10 s, so the
    // volume is steady and can be checked tightly.
    EXPECT_NEAR(c["time"].get<double>(), 5.0, 0.1);
    EXPECT_NEAR(c["volume"].get<double>(), 1.0, 1e-6);
}

}  // namespace

namespace {

using MenuScenario = scenario::Run;

// From the title through the selection to the lesson's lecture.
TEST_F(MenuScenario, TapsLeadFromTheTitleToALesson) {
    WriteFile("prefs.json", R"({"first_start": "false"})");
    // The selection is dumped at 1.4 s, just before the second tap leaves that scene; the state at
    // the end of the run goes to a separate file.
    WriteFile("script.json", R"([{"t": 0.5, "tap": "PerformGameStart"}, {"t": 1.4, "dump": ")" +
                                 Path("select.json") + R"("}, {"t": 1.5, "tap": "ClickStage3_4"}])");
    auto r = Headless("--size 1318x540 --seconds 2 --script " + Path("script.json") + " --dump-state " +
                      Path("end.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadJson("select.json")["scene"], "SelectStage");
    const auto end = ReadJson("end.json");
    EXPECT_EQ(end["scene"], "PlayVideo");  // a lesson starts with its lecture
    EXPECT_EQ(end["dataManager"]["satageNow"], "3_4");
}

}  // namespace
