#include "tests/scenarios/ScenarioRunner.h"

namespace {

using AutopilotScenario = scenario::Run;

// The command that proves a course can be cleared: the autopilot drives the lesson through the
// real touches, and the run ends by itself when the stage hands back to the selection screen.
TEST_F(AutopilotScenario, EveryLessonEndsInTheSelectionWithNoCrash) {
    for (const char* stage :
         {"1_1", "1_2", "2_1", "2_2", "2_3", "2_4", "3_1", "3_2", "3_3", "3_4", "3_5", "3_6"}) {
        SCOPED_TRACE(stage);
        const std::string dump = Path(std::string("end_") + stage + ".json");
        auto r =
            Headless(std::string("--scene PlayCar --stage ") + stage + " --autopilot --dump-state " + dump);
        ASSERT_EQ(r.status, 0) << r.output;
        const auto state = ReadJson(std::string("end_") + stage + ".json");
        EXPECT_EQ(state["scene"], "SelectStage");
        EXPECT_FALSE(state["dataManager"]["isGameOver"].get<bool>());
        EXPECT_EQ(r.output.find("crashed"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
    }
}

}  // namespace
