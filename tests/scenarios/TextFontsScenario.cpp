#include <string>

#include "tests/scenarios/ScenarioRunner.h"

namespace {

using TextFontsScenario = scenario::Run;

bool Opened(const nlohmann::json& files, const std::string& name) {
    for (const auto& f : files) {
        if (f.get<std::string>().find(name) != std::string::npos) return true;
    }
    return false;
}

// Fonts open only when a label needs them: a start in one language reads none of the fonts of the
// other scripts (the CJK collection alone is 20 MB).
TEST_F(TextFontsScenario, StartingReadsOnlyTheFontsOfTheLanguageShown) {
    struct Case {
        const char* language;
        std::vector<std::string> neverOpened;
    };
    const Case cases[] = {
        {"english", {"CJK", "Arabic", "Devanagari", "Bengali", "Thai"}},
        {"japanese", {"Arabic", "Devanagari", "Bengali", "Thai"}},
        {"arabic", {"CJK", "Devanagari", "Bengali", "Thai"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Past the first-run choices: the language panel shows every language in its own script.
        WriteFile("prefs.json",
                  std::string(R"({"first_start": "false", "language": ")") + c.language + "\"}");
        // A screenshot makes the headless run draw its frames.
        auto r = Headless("--seconds 1 --screenshot 0.9:" + Path("menu.png") + " --dump-state " +
                          Path("state.json"));
        ASSERT_EQ(r.status, 0) << r.output;
        const auto state = ReadJson("state.json");
        ASSERT_TRUE(state.contains("fontFiles")) << r.output;
        const nlohmann::json& files = state["fontFiles"];
        EXPECT_FALSE(files.empty()) << "the menu shows text";
        for (const std::string& name : c.neverOpened)
            EXPECT_FALSE(Opened(files, name)) << name << " in " << files;
    }
}

}  // namespace
