#include "engine/ui/TextLabel.h"
#include "game/Main/GameTexts.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using GameTextsScenario = scenario::Session;

// The crash panel is built with the driving scene; its title follows the stored language, and a
// damaged language value falls back to English.
TEST_F(GameTextsScenario, TheCrashPanelTitleIsInThePlayersLanguage) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"english", "Crash!"},          {"deutsch", "Unfall!"},      {"japanese", "衝突！"},
        {"arabic", "اصطدام!"},          {"Indonesian", "Tabrakan!"}, {"indonesian", "Crash!"},
        {"../../etc/passwd", "Crash!"},
    };
    for (const auto& [language, title] : cases) {
        SCOPED_TRACE(language);
        Launch("PlayCar", "1_1", {2636, 1080}, nlohmann::json{{"language", language}}.dump());
        EXPECT_EQ(Comp<engine::TextLabel>("Canvas/GameOverPannel/GameOverTitle").text, title);
    }
}

TEST_F(GameTextsScenario, ALanguageChangeShowsTheNewLanguageAtOnce) {
    Launch("PlayCar", "2_3");
    EXPECT_EQ(game::GameText("lesson_2_3"), "Stopping inside a box");
    dm().SetLanguage("korean");
    EXPECT_EQ(game::GameText("lesson_2_3"), "박스 안에 정지");
    dm().SetLanguage("ukrainian");
    EXPECT_EQ(game::GameText("lesson_2_3"), "Зупинка в зоні");
    EXPECT_EQ(game::GameText("crash_title"), "Аварія!");
}

}  // namespace
