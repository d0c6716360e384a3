// The three screen content files of every language, as shipped: the line layout the screens index
// into, clean UTF-8, multi-line entries only where a screen converts them, and real translations.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "game/Main/ContentFile.h"
#include "game/Main/ContentText.h"
#include "game/Main/GameTextsFile.h"
#include "game/Main/LanguageTable.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

// "Cotents" is the folder's spelling on disk, and the game's own paths further down use it too, so
// the two must change together.
const fs::path kContents = fs::path(DS_SOURCE_DIR) / "data" / "Subtitle" / "Cotents";

struct Screen {
    const char* folder;
    // A file's name is this prefix, the language name and ".txt", for instance
    // contents_mainmenu_english.txt.
    const char* prefix;
    // Exact line count, including the first two lines, whose contents the checks below pass over.
    size_t lines;
    // Zero-based index of the one entry that is quoted and may hold backslash-n pairs.
    size_t multiLineIndex;
    // Lines that are button captions: each shown line must stay short.
    std::set<size_t> buttons;
};

const std::vector<Screen> kScreens = {
    {"ContentsMainMenu", "contents_mainmenu_", 15, 13, {3, 4, 5, 6}},
    {"ContentsSelectStage", "contents_selectstage_", 6, 5, {5}},
    {"ContentsPlayVideo", "contents_playvideo_", 5, 2, {3, 4}},
};

// Captions a language really writes as English does.
const std::map<std::string, std::set<std::string>> kSameAsEnglish = {
    {"OK",
     {"deutsch", "japanese", "dutch", "portuguese", "french", "italiano", "polish", "Indonesian", "czech",
      "swedish", "romanian", "danish", "norwegian", "hungarian", "malay"}},
    {"No", {"spanish", "italiano"}},
};

// For these languages a translated line must contain at least one character outside ASCII. Names
// are spelled as in the language table; a name that differed would simply switch the check off for
// that language.
const std::set<std::string> kNonLatinScripts = {"korean",  "hindi",   "chinese", "arabic", "japanese",
                                                "russian", "bengali", "thai",    "greek",  "ukrainian"};

// A file that cannot be opened gives an empty string, not an error, so callers have to check the
// size or the line count.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Lines as the desktop reader splits them (a final line break ends the last line).
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(bytes);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// What a screen shows of its multi-line entry: quotes at both ends removed, backslash-n pairs
// turned into line breaks.
std::string ConvertMultiLine(std::string line) {
    while (!line.empty() && line.front() == '"') line.erase(line.begin());
    while (!line.empty() && line.back() == '"') line.pop_back();
    // Each pair of characters shrinks to one, so the search goes on at at + 1, just past the new
    // line break. An entry reading "One\nTwo" in the file, quotes included, becomes the two rows
    // One and Two.
    for (size_t at = line.find("\\n"); at != std::string::npos; at = line.find("\\n", at + 1))
        line.replace(at, 2, "\n");
    return line;
}

// Counts the bytes that do not have the form 10xxxxxx, which is one per UTF-8 character: é is C3
// A9 and counts as 1. Combining marks count separately, so in some scripts the result is higher
// than the number of letters seen.
size_t CodePoints(const std::string& s) {
    return static_cast<size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

std::vector<std::string> ShownLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The cast matters where char is signed: bytes from 0x80 up would be negative there and the
// comparison would never hold.
bool HasNonAscii(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::vector<std::string> Load(const Screen& screen, const std::string& language) {
    return SplitLines(
        ReadBytes(kContents / screen.folder / (std::string(screen.prefix) + language + ".txt")));
}

TEST(ScreenContentFiles, EveryLanguageHasEachScreensLayout) {
    for (const Screen& screen : kScreens) {
        for (std::string_view name : game::kLanguageNames) {
            const std::string language(name);
            const fs::path path =
                kContents / screen.folder / (std::string(screen.prefix) + language + ".txt");
            SCOPED_TRACE(path.string());
            ASSERT_TRUE(fs::is_regular_file(path));
            const std::string bytes = ReadBytes(path);
            // Has to stop the test, since back() below may not be called on an empty string.
            ASSERT_FALSE(bytes.empty());
            EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF") << "byte-order mark";
            EXPECT_EQ(bytes.find('\r'), std::string::npos) << "CR in line ends";
            EXPECT_EQ(bytes.back(), '\n');
            EXPECT_TRUE(game::GameTextsFile::IsValidUtf8(bytes));

            const std::vector<std::string> lines = SplitLines(bytes);
            // An exact match, because the screens pick lines by index: one line too many near the
            // top would shift each text after it.
            ASSERT_EQ(lines.size(), screen.lines);
            for (size_t i = 2; i < lines.size(); ++i) {
                SCOPED_TRACE("line " + std::to_string(i));
                const std::string& line = lines[i];
                // The trimming, quote and size() - 1 checks below need at least one character.
                ASSERT_FALSE(line.empty());
                // Both readers must show the same text: the Android one trims, the desktop one not.
                EXPECT_EQ(line.find_first_not_of(" \t"), 0u);
                EXPECT_EQ(line.find_last_not_of(" \t"), line.size() - 1);
                if (i == screen.multiLineIndex) {
                    EXPECT_EQ(line.front(), '"');
                    EXPECT_EQ(line.back(), '"');
                    const std::string shown = ConvertMultiLine(line);
                    EXPECT_EQ(shown.find('"'), std::string::npos);
                    EXPECT_EQ(shown.find('\\'), std::string::npos);
                    EXPECT_EQ(ConvertMultiLine(shown), shown);  // converting twice changes nothing
                    // An entry that gives a single row has probably lost its backslash-n pairs.
                    EXPECT_GE(ShownLines(shown).size(), 2u);
                } else {
                    // Elsewhere quotes and backslash-n are shown as they stand: none belong there.
                    EXPECT_EQ(line.find('"'), std::string::npos);
                    EXPECT_EQ(line.find('\\'), std::string::npos);
                }
            }
        }
    }
}

TEST(ScreenContentFiles, EveryLineIsTranslatedAndButtonsStayShort) {
    for (const Screen& screen : kScreens) {
        const std::vector<std::string> english = Load(screen, "english");
        // Guards english[i] below: with both line counts equal to screen.lines, one index is valid
        // in both lists.
        ASSERT_EQ(english.size(), screen.lines) << screen.folder;
        for (std::string_view name : game::kLanguageNames) {
            const std::string language(name);
            SCOPED_TRACE(std::string(screen.prefix) + language);
            const std::vector<std::string> lines = Load(screen, language);
            ASSERT_EQ(lines.size(), screen.lines);
            for (size_t i = 2; i < lines.size(); ++i) {
                SCOPED_TRACE("line " + std::to_string(i));
                const std::string shown = i == screen.multiLineIndex ? ConvertMultiLine(lines[i]) : lines[i];
                for (const std::string& row : ShownLines(shown)) {
                    if (screen.buttons.count(i)) {
                        // The limit applies to each row, not to the whole caption, so a longer
                        // caption can pass if it is split over rows. It counts characters, not
                        // bytes, as a Thai letter takes three bytes.
                        EXPECT_LE(CodePoints(row), 16u) << row;
                    } else {
                        EXPECT_LE(CodePoints(row), 60u) << row;
                    }
                }
                // English goes through the length limits above but cannot be compared with itself.
                if (language == "english") continue;
                auto same = kSameAsEnglish.find(lines[i]);
                // The exception holds for a text and a language together: "OK" passes for deutsch,
                // but the same "OK" in the spanish file is reported as untranslated.
                const bool allowed = same != kSameAsEnglish.end() && same->second.count(language);
                if (lines[i] == english[i] && !allowed)
                    ADD_FAILURE() << "English text \"" << lines[i] << "\"";
                // Looks for a single non-ASCII byte, so names such as SDL2 may stay in Latin
                // letters within a translated line.
                if (!allowed && kNonLatinScripts.count(language) && !HasNonAscii(lines[i]))
                    ADD_FAILURE() << "\"" << lines[i] << "\" is not in the language's script";
            }
        }
    }
}

TEST(ScreenContentFiles, TheCreditsNameTheFontsAndLibrariesInEveryLanguage) {
    for (std::string_view name : game::kLanguageNames) {
        SCOPED_TRACE(std::string(name));
        const std::vector<std::string> lines = Load(kScreens[0], std::string(name));
        ASSERT_EQ(lines.size(), 15u);
        const std::string credits = ConvertMultiLine(lines[13]);
        for (const char* part :
             {"Noto", "SIL Open Font License", "SDL2", "Box2D", "FFmpeg", "HarfBuzz", "FriBidi"})
            EXPECT_NE(credits.find(part), std::string::npos) << part;
        // The game's title opens the credits.
        EXPECT_EQ(ShownLines(credits).front(), lines[2]);
    }
}

// The game's own reader, on the data folder the build assembles: both reading procedures give the
// same texts, nothing is filled in from English and nothing is logged.
TEST(ScreenContentFiles, TheGamesReaderTakesEveryFileAsItStands) {
    testsupport::LogCapture log;
    engine::DataFolder data(DS_DATA_DIR);
    for (const Screen& screen : kScreens) {
        const std::string folder = std::string("Subtitle/Cotents/") + screen.folder;
        for (std::string_view name : game::kLanguageNames) {
            const std::string language(name);
            const std::string path = game::ContentFile::PathFor({folder, screen.prefix}, language);
            SCOPED_TRACE(path);
            // Each name in the table must reach the path unchanged; a name swapped for English
            // would otherwise go unnoticed, as English has the same number of lines.
            EXPECT_EQ(path, folder + "/" + screen.prefix + language + ".txt");
            const game::ContentFile::Lines lines = game::ContentFile::ReadNow(data, path, "", screen.lines);
            ASSERT_EQ(lines.size(), screen.lines);
            const std::optional<std::string> bytes = data.ReadAllText(path);
            ASSERT_TRUE(bytes);
            const std::optional<game::ContentText::Lines> android = game::ContentText::Parse(*bytes, true);
            ASSERT_TRUE(android);
            // Android's split keeps the empty piece after the final line break.
            ASSERT_EQ(android->size(), screen.lines + 1);
            for (size_t i = 2; i < screen.lines; ++i) {
                EXPECT_EQ((*android)[i], lines[i]) << "line " << i;
                if (i == screen.multiLineIndex) {
                    // Ties this file's own converter to the game's, so what the layout checks find
                    // with ConvertMultiLine also holds for the text on screen.
                    EXPECT_EQ(game::ContentText::MultiLineEntry(lines[i]), ConvertMultiLine(lines[i]));
                }
            }
        }
    }
    // The message is evaluated only if the check fails, and then the list has an element 0.
    EXPECT_TRUE(log.warnings().empty()) << log.warnings()[0];
}

TEST(ScreenContentFiles, EachFolderHoldsOnlyTheLanguagesOfTheTable) {
    for (const Screen& screen : kScreens) {
        std::set<std::string> expected;
        for (std::string_view name : game::kLanguageNames)
            expected.insert(std::string(screen.prefix) + std::string(name) + ".txt");
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(kContents / screen.folder))
            found.insert(entry.path().filename().string());
        // Comparing whole sets finds a missing language as well as a stray or misspelled file.
        EXPECT_EQ(found, expected) << screen.folder;
    }
}

}  // namespace
