#include <cmath>
#include <filesystem>
#include <string>

#include "tests/scenarios/ScenarioRunner.h"

namespace {

// Into D with the keys (the brake held for R), then the wheel held one way and the other while
// the accelerator is down, so that the view turns with the car through many angles.
const char* const kTurns =
    R"([{"t":1,"keydown":"space"},{"t":1.1,"key":"e"},{"t":1.2,"key":"e"},{"t":1.3,"keyup":"space"},)"
    R"({"t":1.4,"key":"e"},{"t":1.5,"keydown":"up"},{"t":1.5,"keydown":"left"},)"
    R"({"t":3,"keyup":"left"},{"t":3,"keydown":"right"},{"t":4.2,"keyup":"up"},{"t":4.2,"keydown":"down"}])";

struct TurnCase {
    const char* stage;
    const char* size;
};

class TurningScenario : public scenario::Run, public ::testing::WithParamInterface<TurnCase> {};

// The headless frame is drawn by SDL's software renderer, as is a window on a machine without
// OpenGL: long walls and kerbs turned a little reach thousands of pixels past the frame, which
// that renderer cannot take uncut.
TEST_P(TurningScenario, EveryFrameOfATurningDriveIsDrawn) {
    const TurnCase& c = GetParam();
    WriteFile("turns.json", kTurns);
    std::string shots;
    for (int i = 0; i < 16; ++i) {
        const double t = 1.6 + 0.2 * i;
        shots += " --screenshot " + std::to_string(t) + ":" + Path("shot" + std::to_string(i) + ".png");
    }
    const auto r = Headless(std::string("--seconds 5 --scene PlayCar --stage ") + c.stage + " --size " + c.size +
                            " --script " + Path("turns.json") + shots + " --dump-state " + Path("state.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::filesystem::exists(Path("shot" + std::to_string(i) + ".png")));
    const auto dump = ReadJson("state.json");
    ASSERT_TRUE(dump.is_object());
    EXPECT_GT(std::abs(Object(dump, "CarImage")["rotation"].get<double>()), 5) << "the car turned";
}

INSTANTIATE_TEST_SUITE_P(
    Courses, TurningScenario,
    ::testing::Values(TurnCase{"1_1", "2636x1080"}, TurnCase{"1_2", "2636x1080"}, TurnCase{"2_1", "2636x1080"},
                      TurnCase{"2_2", "2636x1080"}, TurnCase{"2_3", "2636x1080"}, TurnCase{"2_4", "2636x1080"},
                      TurnCase{"3_1", "2636x1080"}, TurnCase{"3_2", "2636x1080"}, TurnCase{"3_3", "2636x1080"},
                      TurnCase{"3_4", "2636x1080"}, TurnCase{"3_5", "2636x1080"}, TurnCase{"3_6", "2636x1080"},
                      TurnCase{"free_parking", "2636x1080"}, TurnCase{"1_1", "1280x720"},
                      TurnCase{"1_2", "1280x720"}, TurnCase{"2_1", "1280x720"}, TurnCase{"2_2", "1280x720"},
                      TurnCase{"2_3", "1280x720"}, TurnCase{"2_4", "1280x720"}, TurnCase{"3_1", "1280x720"},
                      TurnCase{"3_2", "1280x720"}, TurnCase{"3_3", "1280x720"}, TurnCase{"3_4", "1280x720"},
                      TurnCase{"3_5", "1280x720"}, TurnCase{"3_6", "1280x720"}, TurnCase{"free_parking", "1280x720"}),
    [](const auto& info) {
        std::string size = info.param.size;
        return std::string(info.param.stage) + "_" + size.substr(0, size.find('x'));
    });

// The drive that crashed the game: free parking, the wheel turned left while moving, and a
// screenshot two seconds in.
struct FreeParking : scenario::Run {};

TEST_F(FreeParking, SurvivesTheFirstTurn) {
    WriteFile("turn.json",
              R"([{"t":1,"keydown":"space"},{"t":1.1,"key":"e"},{"t":1.2,"key":"e"},{"t":1.3,"keyup":"space"},)"
              R"({"t":1.4,"key":"e"},{"t":1.5,"keydown":"up"},{"t":1.5,"keydown":"left"}])");
    const auto r = Headless("--seconds 3 --scene PlayCar --stage free_parking --script " + Path("turn.json") +
                            " --screenshot 2.0:" + Path("s.png"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(Path("s.png")));
}

}  // namespace
