#include <string>

#include "game/Main/FontLists.h"
#include "game/Main/LanguageTable.h"
#include "tests/scenarios/ScenarioRunner.h"

namespace {

using TextFontsScenario = scenario::Run;

std::string FileOf(const engine::FontSpec& f) {
    return f.path + "#" + std::to_string(f.faceIndex);
}

// Fonts open only when a label needs them: the title screen in one language reads that
// language's label font (and the default font, which draws Latin letters and digits that a script's
// font lacks), never the fonts of the other scripts (the CJK collection alone is 20 MB).
TEST_F(TextFontsScenario, TheTitleScreenReadsOnlyTheFontsOfItsLanguage) {
    const std::string fallback = FileOf(engine::FontSpec{});
    for (const char* language : {"english", "japanese", "korean", "chinese", "arabic", "hindi", "thai"}) {
        SCOPED_TRACE(language);
        const std::string own = FileOf(game::LabelFontFor(game::FontIndexOf(language)));
        WriteFile("prefs.json", std::string(R"({"language": ")") + language +
                                    R"(", "first_start": "false", "gdpr_consent": "obtained"})");
        // A screenshot makes the headless run draw its frames.
        auto r = Headless("--seconds 1 --screenshot 0.9:" + Path("menu.png") + " --dump-state " +
                          Path("state.json"));
        ASSERT_EQ(r.status, 0) << r.output;
        const auto state = ReadJson("state.json");
        ASSERT_EQ(state["scene"], "MainMenu");
        ASSERT_TRUE(state.contains("fontFiles")) << r.output;
        bool ownOpened = false;
        for (const auto& f : state["fontFiles"]) {
            const std::string file = f.get<std::string>();
            ownOpened = ownOpened || file == own;
            EXPECT_TRUE(file == own || file == fallback) << file << " opened";
        }
        EXPECT_TRUE(ownOpened) << own << " not opened";
    }
}

}  // namespace
