#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/render/FontStore.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/TextLabel.h"
#include "game/Main/FontLists.h"
#include "game/Main/GameTexts.h"
#include "game/Main/GameTextsBuiltIn.h"
#include "game/Main/GameTextsFile.h"
#include "tests/scenarios/ScenarioRunner.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using GameTextsScenario = scenario::Session;

// A copy of the data folder in `dir` (its clips left out: no scene here plays one), for files a
// test damages.
std::filesystem::path CopyOfDataWithoutClips(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    const fs::path data = dir / "data";
    fs::create_directories(data);
    for (const auto& e : fs::directory_iterator(DS_DATA_DIR))
        if (e.path().filename() != "video")
            fs::copy(e.path(), data / e.path().filename(), fs::copy_options::recursive);
    return data;
}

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

// An Arabic texts file that lacks a key: the English standing in keeps the English font and
// reads left to right, while the Arabic texts beside it stay right to left.
TEST_F(GameTextsScenario, AnEnglishStandInOnAnArabicScreenKeepsItsFontAndDirection) {
    namespace fs = std::filesystem;
    const fs::path data = CopyOfDataWithoutClips(dir);
    const fs::path arabic = data / "Texts" / "texts_arabic.txt";
    std::ifstream in(arabic, std::ios::binary);
    std::string kept, line;
    while (std::getline(in, line))
        if (line.rfind("keys_title", 0) != 0) kept += line + "\n";
    in.close();
    std::ofstream(arabic, std::ios::binary | std::ios::trunc) << kept;
    dataDir = data.string();

    Launch("PlayCar", "1_1", {2636, 1080}, R"({"language":"arabic"})");
    const auto& title = Comp<engine::TextLabel>("Canvas/KeyLegend/KeyLegendTitle");
    EXPECT_EQ(title.text, "Keys");
    EXPECT_FALSE(title.rtl);
    EXPECT_EQ(title.font, game::LabelFontFor(0));
    const auto& body = Comp<engine::TextLabel>("Canvas/KeyLegend/KeyLegendText");
    EXPECT_TRUE(body.rtl);
    EXPECT_EQ(body.font, game::LabelFontFor(6));
    EXPECT_EQ(Comp<engine::TextLabel>("Canvas/GameOverPannel/GameOverTitle").text, "اصطدام!");
}

// The first `count` lines of a text file, written back in place.
void KeepFirstLines(const std::filesystem::path& file, size_t count) {
    std::ifstream in(file, std::ios::binary);
    std::string kept, line;
    for (size_t i = 0; i < count && std::getline(in, line); ++i) kept += line + "\n";
    in.close();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << kept;
}

// Screen files of Arabic cut short: the lines English fills in read left to right in the English
// font (the lesson box's rows, the free-parking caption, the credits), the Arabic lines beside
// them right to left.
TEST_F(GameTextsScenario, EnglishLinesOnAnArabicScreenKeepTheirFontAndDirection) {
    namespace fs = std::filesystem;
    const fs::path data = CopyOfDataWithoutClips(dir);
    const fs::path select = data / "Subtitle/Cotents/ContentsSelectStage";
    KeepFirstLines(select / "contents_selectstage_arabic.txt", 3);
    KeepFirstLines(data / "Subtitle/Cotents/ContentsMainMenu/contents_mainmenu_arabic.txt", 13);
    dataDir = data.string();
    std::vector<std::string> english;
    {
        std::ifstream in(select / "contents_selectstage_english.txt");
        for (std::string line; std::getline(in, line);) english.push_back(line);
    }
    ASSERT_GE(english.size(), 6u);

    Launch("SelectStage", "free_parking", {2636, 1080}, R"({"language": "arabic"})");
    const auto& own = Comp<engine::TextLabel>("Canvas/BoxRTL/LecturBoxLow1TextRTL");
    EXPECT_TRUE(own.rtl);
    EXPECT_EQ(own.font, game::LabelFontFor(6));
    const std::pair<const char*, size_t> rows[] = {{"Canvas/BoxRTL/LecturBoxLow2TextRTL", 3},
                                                   {"Canvas/BoxRTL/LecturBoxLow3TextRTL", 4}};
    for (const auto& [row, line] : rows) {
        SCOPED_TRACE(row);
        const auto& label = Comp<engine::TextLabel>(row);
        EXPECT_EQ(label.text, english[line]);
        EXPECT_FALSE(label.rtl);
        EXPECT_EQ(label.font, game::LabelFontFor(0));
        engine::FontStore fonts;
        const engine::TextStyle style = label.Style();
        const auto layout =
            engine::TextLayout::Build(label.text, label.Face(), 0, style.align, style.rtl, fonts);
        ASSERT_EQ(layout.lines().size(), 1u);
        const auto& runs = layout.lines()[0].runs;
        ASSERT_FALSE(runs.empty());
        for (const auto& run : runs) EXPECT_FALSE(run.rtl) << run.utf8;
        // Laid out as it reads: the line's last character (a comma, a full stop) on the right.
        EXPECT_EQ(runs.back().utf8.back(), label.text.back());
    }
    const auto& caption = Comp<engine::TextLabel>("Canvas/ClickStageFreeParking/ButtonFreeParkingTextRTL");
    EXPECT_FALSE(caption.rtl);
    EXPECT_EQ(caption.font, game::LabelFontFor(0));

    Launch("MainMenu", "free_parking", {2636, 1080}, R"({"first_start": "false", "language": "arabic"})");
    Frames(2);
    Tap("Canvas/MainMenu/PerformCredit");
    EXPECT_TRUE(Find("Canvas/CreditMenu/CreditText")->activeInHierarchy());
    EXPECT_FALSE(Find("Canvas/CreditMenu/CreditTextTMP")->activeInHierarchy());
    EXPECT_EQ(Comp<engine::TextLabel>("Canvas/CreditMenu/CreditText").font, game::LabelFontFor(0));
}

using GameTextsProgram = scenario::Run;

// The real program on a copy of the data folder whose English texts file is damaged: the lesson
// selection shows its group names and lesson captions in English (built into the program), not
// their keys, and the log has one line for the file.
TEST_F(GameTextsProgram, ADamagedEnglishFileShowsTheBuiltInEnglishNotTheKeys) {
    namespace fs = std::filesystem;
    const fs::path data = CopyOfDataWithoutClips(dir);
    // Cut short in the middle of a line, and a run of bytes that is no text.
    const std::string whole(game::BuiltInEnglishTexts());
    std::string damaged = whole.substr(0, whole.size() / 3);
    for (int i = 0; i < 3000; ++i) damaged += static_cast<char>((i * 131 + 7) & 0xff);
    std::ofstream(data / "Texts" / "texts_english.txt", std::ios::binary | std::ios::trunc) << damaged;

    const std::string cmd = std::string(DS_GAME_BINARY) + " --headless --fixed-dt 0.05 --seconds 1 --data " +
                            data.string() + " --prefs " + Path("prefs.json") +
                            " --scene SelectStage --dump-state " + Path("end.json") + " --log " +
                            Path("game.log") + " > " + Path("out.txt") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const nlohmann::json dump = ReadJson("end.json");
    ASSERT_EQ(dump["scene"], "SelectStage");
    const auto texts = game::GameTextsFile::Parse(game::BuiltInEnglishTexts()).texts;
    std::set<std::string> shown;
    for (const auto& o : dump["objects"])
        if (o.contains("text") && o["text"].is_string()) shown.insert(o["text"].get<std::string>());
    for (const char* key : {"lesson_group_1", "lesson_group_2", "lesson_group_3"}) {
        EXPECT_FALSE(shown.count(key)) << key << " shown as itself";
        EXPECT_TRUE(shown.count(texts.at(key))) << texts.at(key) << " not shown";
    }
    for (const auto& [key, text] : texts) EXPECT_FALSE(shown.count(key)) << key << " shown as itself";

    std::ifstream in(Path("game.log"), std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t lines = 0, named = 0;
    for (size_t at = 0, next; at < log.size(); at = next + 1) {
        next = log.find('\n', at);
        if (next == std::string::npos) next = log.size();
        const std::string line = log.substr(at, next - at);
        if (line.find("game texts") != std::string::npos) ++lines;
        if (line.find("Texts/texts_english.txt") != std::string::npos &&
            line.find("built-in English shown for") != std::string::npos)
            ++named;
    }
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_EQ(named, 1u) << log;
}

}  // namespace
