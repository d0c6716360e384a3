// The menus, the lecture and the selection screen as a player meets them, played by the real
// program with scripted input: dialogs that take every tap, a start that happens once, Back on
// every screen, the privacy choices, the menu's car and music, the full-screen ad's wait, a
// resized window, and scripts the program refuses.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/scenarios/ScenarioRunner.h"

namespace {

struct MenuFlow : scenario::Run {
    // Runs the program on the script (a JSON array's text) with the given arguments.
    Result Play(const std::string& script, const std::string& args) {
        WriteFile("script.json", script);
        return Headless("--script " + Path("script.json") + " " + args);
    }
    static bool Shown(const nlohmann::json& dump, const std::string& path) {
        return Object(dump, path).is_object();
    }
    static nlohmann::json Audio(const nlohmann::json& dump, const std::string& path) {
        const auto o = Object(dump, path);
        return o.is_object() && o.contains("audio") ? o["audio"] : nlohmann::json();
    }
    // The log lines that hold `text`.
    int LogCount(const std::string& text) const {
        std::ifstream in(Path("log.txt"));
        std::string line;
        int n = 0;
        while (std::getline(in, line)) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    std::string LogLine(const std::string& text) const {
        std::ifstream in(Path("log.txt"));
        std::string line;
        while (std::getline(in, line))
            if (line.find(text) != std::string::npos) return line;
        return "";
    }
    // Bottom and top edges of an object's rectangle on the screen.
    static std::pair<double, double> Rows(const nlohmann::json& dump, const std::string& path) {
        const auto r = Object(dump, path)["screenRect"];
        return {r[1].get<double>(), r[1].get<double>() + r[3].get<double>()};
    }
};

// The lecture's "go driving?" dialog: a tap beside it reaches nothing beneath, so the paused clip
// does not start again and its end does not drive off without an answer.
TEST_F(MenuFlow, LectureDialogTakesEveryTap) {
    auto r = Play(R"([{"t":1,"tap":"ClickTransparency"},{"t":1.5,"tap":"ClickNext"},
        {"t":2,"down":[80,80],"finger":1},{"t":2.05,"up":1},
        {"t":2.2,"down":[2500,1000],"finger":1},{"t":2.25,"up":1},
        {"t":2.6,"dump":")" + Path("dialog.json") + R"("}])",
                  "--scene PlayVideo --stage 2_1 --network off --seconds 17 --dump-state " + Path("end.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto dialog = ReadJson("dialog.json");
    ASSERT_TRUE(dialog.is_object()) << r.output;
    EXPECT_TRUE(Shown(dialog, "Canvas/DecisionPlayCar"));
    EXPECT_TRUE(Shown(dialog, "Canvas/DecisionPlayCar/ClickDecisionPlayCarYes"));
    EXPECT_FALSE(Shown(dialog, "Canvas/VideoButtons"));
    EXPECT_EQ(Audio(dialog, "VideoPlayerNow")["playing"], false) << "the clip stays paused";
    // Past the clip's end (15.1 s): still asking.
    const auto end = ReadJson("end.json");
    EXPECT_EQ(end["scene"], "PlayVideo");
    EXPECT_TRUE(Shown(end, "Canvas/DecisionPlayCar"));
}

// Start pressed twice and Options pressed during the fade: one ad counted, the menu left as it
// was, the music fading on, and the selection screen reached.
TEST_F(MenuFlow, StartHappensOnce) {
    WriteFile("prefs.json", R"({"first_start": "false", "ad_count": 0})");
    auto r = Play(R"([{"t":0.5,"tap":"PerformGameStart"},{"t":0.55,"tap":"PerformGameStart"},
        {"t":0.6,"tap":"PerformOption"},{"t":0.65,"tap":"PerformCredit"},
        {"t":0.75,"dump":")" + Path("fade.json") + R"("}])",
                  "--network off --seconds 1.5 --dump-state " + Path("end.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto fade = ReadJson("fade.json");
    ASSERT_TRUE(fade.is_object()) << r.output;
    EXPECT_EQ(fade["prefs"]["ad_count"], 1);
    EXPECT_TRUE(Shown(fade, "Canvas/MainMenu"));
    EXPECT_FALSE(Shown(fade, "Canvas/OptionMenu"));
    EXPECT_FALSE(Shown(fade, "Canvas/CreditMenu"));
    EXPECT_LT(Audio(fade, "Audio/MainMusicAudio")["volume"].get<double>(), 0.75);
    const auto end = ReadJson("end.json");
    EXPECT_EQ(end["scene"], "SelectStage");
    EXPECT_EQ(end["prefs"]["ad_count"], 1);
}

// Back on each screen: the lecture to the selection screen, the selection screen to the main
// menu; on the main menu nothing on the desktop.
TEST_F(MenuFlow, BackLeavesEachScreen) {
    struct Case {
        const char* args;
        const char* scene;
    };
    for (const Case& c : {Case{"--scene PlayVideo --stage 2_1", "SelectStage"},
                          Case{"--scene PlayVideo --stage 1_2", "SelectStage"},
                          Case{"--scene SelectStage", "MainMenu"}, Case{"", "MainMenu"}}) {
        SCOPED_TRACE(c.args);
        WriteFile("prefs.json", R"({"first_start": "false", "ad_count": 0})");
        auto r = Play(R"([{"t":1,"key":"escape"}])", std::string(c.args) + " --network off --seconds 1.5 --dump-state " +
                                                         Path("end.json"));
        ASSERT_EQ(r.status, 0) << r.output;
        const auto end = ReadJson("end.json");
        EXPECT_EQ(end["scene"], c.scene);
        EXPECT_EQ(end["prefs"]["ad_count"], 0) << "only the driving scene's Back counts an ad";
        EXPECT_FALSE(Shown(end, "Canvas/MainMenu/QuitDialog"));
        if (std::string(c.scene) == "MainMenu") {
            EXPECT_TRUE(Shown(end, "Canvas/MainMenu"));
        }
    }
}

// Back on Android's main menu asks first: no keeps the game, Back again asks again, yes ends it.
TEST_F(MenuFlow, BackOnAndroidsMainMenuAsksBeforeQuitting) {
    WriteFile("prefs.json", R"({"first_start": "false"})");
    auto r = Play(R"([{"t":1,"key":"escape"},{"t":1.2,"dump":")" + Path("asked.json") + R"("},
        {"t":1.5,"down":[1318,170],"finger":1},{"t":1.55,"up":1},
        {"t":1.7,"dump":")" + Path("tapped.json") + R"("},
        {"t":2,"tap":"ClickQuitNo"},{"t":2.2,"dump":")" + Path("kept.json") + R"("},
        {"t":2.5,"key":"escape"},{"t":2.8,"tap":"ClickQuitYes"}])",
             "--platform android --network off --seconds 6 --dump-state " + Path("end.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto asked = ReadJson("asked.json");
    ASSERT_TRUE(asked.is_object()) << r.output;
    EXPECT_TRUE(Shown(asked, "Canvas/MainMenu/QuitDialog"));
    EXPECT_EQ(MenuFlow::Object(asked, "Canvas/MainMenu/QuitDialog/QuitQuestionText")["text"], "Quit the game?");
    // A tap beside the dialog, on the exit button beneath it, reaches nothing.
    const auto tapped = ReadJson("tapped.json");
    EXPECT_EQ(tapped["scene"], "MainMenu");
    EXPECT_EQ(Audio(tapped, "Audio/MainMusicAudio")["volume"], 1.0) << "no fade started";
    EXPECT_TRUE(Shown(tapped, "Canvas/MainMenu/QuitDialog"));
    EXPECT_FALSE(Shown(tapped, "Canvas/OptionMenu"));
    EXPECT_FALSE(Shown(tapped, "Canvas/CreditMenu"));
    const auto kept = ReadJson("kept.json");
    EXPECT_FALSE(Shown(kept, "Canvas/MainMenu/QuitDialog"));
    EXPECT_TRUE(Shown(kept, "Canvas/MainMenu"));
    // Yes fades the music for 0.6 s and ends the program long before its 6 s.
    const auto end = ReadJson("end.json");
    ASSERT_TRUE(end.is_object());
    EXPECT_LT(end["time"].get<double>(), 4.0);
}

// The privacy choices from the options, where consent applies: the form again, the new answer
// stored, and the next ad request made without the identifier. On a run that found consent
// already given (no question asked at the start) the button works as well.
TEST_F(MenuFlow, PrivacyChoicesCanBeChangedFromTheOptions) {
    WriteFile("prefs.json", R"({"first_start": "false"})");
    std::filesystem::remove(Path("log.txt"));
    auto r = Play(R"([{"t":1,"tap":"ConsentForm.Agree"},{"t":1.5,"tap":"PerformOption"},
        {"t":1.8,"dump":")" + Path("options.json") + R"("},
        {"t":2,"tap":"ClickPrivacyOptions"},{"t":2.5,"tap":"ConsentForm.Decline"},
        {"t":2.8,"dump":")" + Path("declined.json") + R"("},
        {"t":3,"tap":"ClickOptionOk"},{"t":3.3,"tap":"PerformGameStart"}])",
                  "--platform android --network on --seconds 5 --log " + Path("log.txt"));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto options = ReadJson("options.json");
    ASSERT_TRUE(options.is_object()) << r.output;
    EXPECT_EQ(options["prefs"]["gdpr_consent"], "consent");
    EXPECT_EQ(MenuFlow::Object(options, "Canvas/OptionMenu/ClickPrivacyOptions/PrivacyOptionsText")["text"],
              "Privacy choices");
    const auto declined = ReadJson("declined.json");
    ASSERT_TRUE(declined.is_object()) << r.output;
    EXPECT_EQ(declined["prefs"]["gdpr_consent"], "not");
    EXPECT_TRUE(Shown(declined, "Canvas/OptionMenu"));
    EXPECT_EQ(LogCount("동의가 완료되었습니다. 다음 동작을 수행합니다."), 1);
    EXPECT_NE(LogLine("Interstitial ad loaded with response").find("personalised: no"), std::string::npos)
        << LogLine("Interstitial ad loaded with response");

    // The next start: "not" stored, asked again without a form; then agreeing from the options.
    // The full-screen ad is due again, so that its request shows the new answer.
    auto prefs = ReadJson("prefs.json");
    ASSERT_EQ(prefs["gdpr_consent"], "not");
    prefs["ad_count"] = 3;
    WriteFile("prefs.json", prefs.dump());
    std::filesystem::remove(Path("log.txt"));
    r = Play(R"([{"t":1,"tap":"PerformOption"},{"t":1.3,"tap":"ClickPrivacyOptions"},
        {"t":1.8,"tap":"ConsentForm.Agree"},{"t":2.2,"tap":"ClickOptionOk"},{"t":2.5,"tap":"PerformGameStart"}])",
             "--platform android --network on --seconds 4 --log " + Path("log.txt") + " --dump-state " +
                 Path("end.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadJson("end.json")["prefs"]["gdpr_consent"], "consent");
    EXPECT_NE(LogLine("Interstitial ad loaded with response").find("personalised: yes"), std::string::npos)
        << LogLine("Interstitial ad loaded with response");

    // With "consent" stored the start asks nothing; the button still brings the form.
    std::filesystem::remove(Path("log.txt"));
    r = Play(R"([{"t":0.5,"tap":"PerformOption"},{"t":0.8,"tap":"ClickPrivacyOptions"},
        {"t":1.3,"tap":"ConsentForm.Decline"}])",
             "--platform iphone --network on --seconds 2 --log " + Path("log.txt") + " --dump-state " +
                 Path("end.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadJson("end.json")["prefs"]["gdpr_consent"], "not");
    EXPECT_EQ(LogCount("Failed to show privacy option form"), 0);
}

// On the desktop no consent is asked, and where the consent service says none is required
// (here on Android) there is nothing to change: the options offer no privacy button.
TEST_F(MenuFlow, NoPrivacyButtonWhereConsentDoesNotApply) {
    WriteFile("services.json", R"({"consent": {"required": false}})");
    for (const char* platform : {"other", "android"}) {
        SCOPED_TRACE(platform);
        WriteFile("prefs.json", R"({"first_start": "false"})");
        auto r = Play(R"([{"t":1,"tap":"PerformOption"}])", std::string("--platform ") + platform +
                                                                  " --network on --services " + Path("services.json") +
                                                                  " --seconds 1.5 --dump-state " + Path("end.json"));
        ASSERT_EQ(r.status, 0) << r.output;
        const auto end = ReadJson("end.json");
        EXPECT_TRUE(Shown(end, "Canvas/OptionMenu"));
        EXPECT_FALSE(Shown(end, "Canvas/OptionMenu/ClickPrivacyOptions"));
    }
}

// The menu's car takes the new colour as soon as the menu is back: after the first run's
// choices, and after the options.
TEST_F(MenuFlow, MenuCarShowsTheChosenColourAtOnce) {
    struct Case {
        const char* prefs;
        const char* script;
        const char* sprite;
    };
    const Case cases[] = {
        {R"({"car_color": 2})",
         R"([{"t":0.5,"tap":"ClickLanguage_0"},{"t":0.8,"tap":"ClickLanguageOk"},
             {"t":1.1,"tap":"SetSteeringWheelPositionLeft"},{"t":1.4,"tap":"ClickCarColorButton_4"},
             {"t":1.7,"tap":"SelectCarColor.ClickOkButton"}])",
         "car_body_4"},
        {R"({"first_start": "false", "car_color": 2})",
         R"([{"t":0.5,"tap":"PerformOption"},{"t":0.8,"tap":"ClickCarClolorSelect"},
             {"t":1.1,"tap":"ClickCarColorButton_6"},{"t":1.4,"tap":"SelectCarColor.ClickOkButton"},
             {"t":1.7,"tap":"ClickOptionOk"}])",
         "car_body_6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        WriteFile("prefs.json", c.prefs);
        auto r = Play(c.script, "--network off --seconds 2 --dump-state " + Path("end.json"));
        ASSERT_EQ(r.status, 0) << r.output;
        const auto end = ReadJson("end.json");
        ASSERT_TRUE(Shown(end, "Canvas/MainMenu"));
        EXPECT_EQ(MenuFlow::Object(end, "Canvas/MainBackGround/MainScenery/MenuCar")["sprite"], c.sprite);
    }
}

// The menu music plays from the first frames on every way into the menu, the first run's
// choices included; with sound off it stays silent.
TEST_F(MenuFlow, MenuMusicPlaysOnEveryPath) {
    struct Case {
        const char* prefs;
        const char* network;
        bool playing;
    };
    for (const Case& c : {Case{"{}", "off", true}, Case{R"({"gdpr_consent": "consent"})", "on", true},
                          Case{R"({"first_start": "false"})", "off", true},
                          Case{R"({"sound_mute": "true"})", "off", false}}) {
        SCOPED_TRACE(std::string(c.prefs) + " network " + c.network);
        WriteFile("prefs.json", c.prefs);
        auto r = Play("[]", std::string("--network ") + c.network + " --seconds 0.5 --dump-state " + Path("end.json"));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(Audio(ReadJson("end.json"), "Audio/MainMusicAudio")["playing"], c.playing);
    }
}

// A full-screen ad that gets no answer: after 5 s the placement gives up as on a failed load,
// with one log line, and the banner shows.
TEST_F(MenuFlow, FullScreenAdGivesUpAfterFiveSeconds) {
    WriteFile("prefs.json", R"({"ad_count": 3})");
    // An answer later than the longest latency the settings allow is none at all here.
    WriteFile("services.json", R"({"unitIds": {"android": {"selectstageInterstitial": "slow",
        "selectstageBanner": "banner", "playcarBanner": "banner"}}, "ads": {"latencySeconds": 30}})");
    auto r = Play(R"([{"t":4.8,"dump":")" + Path("waiting.json") + R"("}])",
                  "--scene SelectStage --platform android --network on --services " + Path("services.json") +
                      " --seconds 5.3 --log " + Path("log.txt") + " --dump-state " + Path("end.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto waiting = ReadJson("waiting.json");
    ASSERT_TRUE(waiting.is_object()) << r.output;
    EXPECT_TRUE(Shown(waiting, "Canvas/InterstitialAdmobBackGround"));
    const auto end = ReadJson("end.json");
    EXPECT_FALSE(Shown(end, "Canvas/InterstitialAdmobBackGround"));
    EXPECT_FALSE(Shown(end, "Canvas/InterstitialAdmob"));
    EXPECT_TRUE(Shown(end, "Canvas/BannerAdmob"));
    EXPECT_EQ(LogCount("interstitial ad failed to load an ad with error : "), 1);
    EXPECT_EQ(end["prefs"]["ad_count"], 0);
}

// A platform without ads ("unused" units): no loading backdrop even for a frame, no error.
TEST_F(MenuFlow, NoAdsPlatformShowsNoBackdropAndLogsNoError) {
    WriteFile("prefs.json", R"({"ad_count": 3})");
    auto r = Play(R"([{"t":0.05,"dump":")" + Path("first.json") + R"("}])",
                  "--scene SelectStage --network on --seconds 1 --log " + Path("log.txt") + " --dump-state " +
                      Path("end.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(Shown(ReadJson("first.json"), "Canvas/InterstitialAdmobBackGround"));
    EXPECT_FALSE(Shown(ReadJson("end.json"), "Canvas/InterstitialAdmobBackGround"));
    EXPECT_EQ(LogCount("interstitial ad failed"), 0);
    EXPECT_EQ(LogCount("error: "), 0) << LogLine("error: ");
}

// A window resized during a subtitle: the subtitle moves into the new picture at once, rather
// than hanging into the band below it until the next one.
TEST_F(MenuFlow, ResizedLectureMovesItsSubtitleAtOnce) {
    auto r = Play(R"([{"t":2.4,"dump":")" + Path("before.json") + R"("},
        {"t":2.5,"window":"resize","size":[1280,720]},{"t":2.55,"dump":")" + Path("resized.json") + R"("}])",
                  "--scene PlayVideo --stage 1_1 --network off --size 2636x1080 --seconds 2.6");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(Shown(ReadJson("before.json"), "Canvas/Subtitle")) << "the first subtitle is up before the resize";
    const auto resized = ReadJson("resized.json");
    ASSERT_TRUE(resized.is_object()) << r.output;
    ASSERT_TRUE(Shown(resized, "Canvas/Subtitle"));
    const auto picture = Rows(resized, "Canvas/VideoPicture");
    const auto subtitle = Rows(resized, "Canvas/Subtitle");
    EXPECT_NEAR(picture.first, (720 - 1280 / (2636.0 / 1080)) / 2, 1.0);
    EXPECT_GE(subtitle.first, picture.first - 0.5);
    EXPECT_LE(subtitle.second, picture.second + 0.5);
}

// The menu's column is widened, or not, for the window's new shape at once, and only once.
TEST_F(MenuFlow, ResizedMenuLaysOutItsButtonsAgain) {
    struct Case {
        const char* from;
        int w, h;
        double xMin;
    };
    for (const Case& c : {Case{"2636x1080", 1280, 720, 0.37}, Case{"1920x1080", 2636, 1080, 0.4},
                          Case{"1920x1080", 1280, 1024, 0.37}}) {
        SCOPED_TRACE(std::string(c.from) + " to " + std::to_string(c.w));
        WriteFile("prefs.json", R"({"first_start": "false"})");
        auto r = Play(R"([{"t":0.5,"window":"resize","size":[)" + std::to_string(c.w) + "," + std::to_string(c.h) +
                          R"(]},{"t":0.55,"dump":")" + Path("resized.json") + R"("}])",
                      std::string("--network off --size ") + c.from + " --seconds 0.6");
        ASSERT_EQ(r.status, 0) << r.output;
        const auto resized = ReadJson("resized.json");
        for (const char* b : {"PerformGameStart", "PerformOption", "PerformCredit"}) {
            const auto o = Object(resized, std::string("Canvas/MainMenu/") + b);
            ASSERT_TRUE(o.is_object()) << b;
            EXPECT_NEAR(o["anchorMin"][0].get<double>(), c.xMin, 1e-4) << b;
            EXPECT_NEAR(o["anchorMax"][0].get<double>(), 1 - c.xMin, 1e-4) << b;
        }
    }
}

// A script event holds exactly one action; two mouse actions in one are refused with one line.
TEST_F(MenuFlow, ScriptEventWithTwoMouseActionsIsRefused) {
    for (const char* event : {R"({"t":1,"mousedown":"right","mouseup":"right"})",
                              R"({"t":1,"mousedown":"left","mouseup":"right","at":[10,10]})",
                              R"({"t":1,"tap":"PerformOption","mouseup":"right"})"}) {
        SCOPED_TRACE(event);
        auto r = Play(std::string("[") + event + "]", "--seconds 0.5");
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("script event 0: needs exactly one action"), std::string::npos) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
    // One of them alone is an event like any other.
    auto r = Play(R"([{"t":0.2,"mousedown":"right"},{"t":0.3,"mouseup":"right"}])", "--seconds 0.5");
    EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
