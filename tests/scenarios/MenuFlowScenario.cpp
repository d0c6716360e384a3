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

}  // namespace
