// The subtitle texts of every lecture clip in every language: entry for entry the English file's,
// each entry a multi-line entry, and really translated.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

// The source tree's copy. The timing files and the reader test use DS_DATA_DIR, the folder the
// build assembles.
const fs::path kSubtitle = fs::path(DS_SOURCE_DIR) / "data" / "Subtitle";

const std::set<std::string> kNonLatinScripts = {"korean",  "hindi",   "chinese", "arabic", "japanese",
                                                "russian", "bengali", "thai",    "greek",  "ukrainian"};

// Gives an empty string for a file that cannot be opened, so a missing English file shows up below
// as too few entries.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A final line break adds no empty entry, while an empty line in the middle counts as one and
// would shift the entries after it.
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool HasNonAscii(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The lecture ids that have subtitle texts: one folder "Contents_<id>" each.
std::vector<std::string> LectureIds() {
    std::vector<std::string> ids;
    for (const auto& entry : fs::directory_iterator(kSubtitle / "Cotents")) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 tests for a prefix without searching further, and 9 is the length
        // of "Contents_". Folders such as ContentsMainMenu, with no underscore there, are passed
        // over.
        if (name.rfind("Contents_", 0) == 0) ids.push_back(name.substr(9));
    }
    // Directory order is unspecified; sorting keeps the order of the checks the same on each
    // machine.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The id appears in both folder and file name, with a capital C in the folder and a small one in
// the file, which matters on case-sensitive file systems.
fs::path TextFile(const std::string& id, const std::string& language) {
    return kSubtitle / "Cotents" / ("Contents_" + id) / ("contents_" + id + "_" + language + ".txt");
}

TEST(SubtitleTextFiles, EveryClipHasEveryLanguageEntryForEntry) {
    const std::vector<std::string> ids = LectureIds();
    // Without this an empty folder would pass, because the loop below would have nothing to check.
    ASSERT_FALSE(ids.empty());
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const std::vector<std::string> english = SplitLines(ReadBytes(TextFile(id, "english")));
        ASSERT_GE(english.size(), 2u) << "no English entries";
        // The timing file holds one line per entry too; a text without its time is never shown.
        // The build writes it from the lesson's storyboard, beside the clips it times.
        const fs::path starts = fs::path(DS_DATA_DIR) / "Subtitle" / "Box" / ("Box_" + id) /
                                ("box_" + id + "_time_start.txt");
        EXPECT_EQ(SplitLines(ReadBytes(starts)).size(), english.size()) << starts;

        for (std::string_view name : game::kLanguageNames) {
            const std::string language(name);
            const fs::path path = TextFile(id, language);
            SCOPED_TRACE(path.filename().string());
            ASSERT_TRUE(fs::is_regular_file(path));
            const std::string bytes = ReadBytes(path);
            // Must stop the test here, as bytes.back() needs at least one byte.
            ASSERT_FALSE(bytes.empty());
            EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF") << "byte-order mark";
            EXPECT_EQ(bytes.find('\r'), std::string::npos) << "CR in line ends";
            EXPECT_EQ(bytes.back(), '\n');
            EXPECT_TRUE(game::GameTextsFile::IsValidUtf8(bytes));

            const std::vector<std::string> lines = SplitLines(bytes);
            // The same count as English keeps a subtitle at the same index in each language, so
            // one timing file serves them all. It also makes english[i] below a valid access.
            ASSERT_EQ(lines.size(), english.size());
            for (size_t i = 1; i < lines.size(); ++i) {
                SCOPED_TRACE("entry " + std::to_string(i));
                const std::string& line = lines[i];
                // Two quotes and at least one character between them.
                ASSERT_GE(line.size(), 3u);
                EXPECT_EQ(line.front(), '"');
                EXPECT_EQ(line.back(), '"');
                const std::string shown = game::ContentText::MultiLineEntry(line);
                EXPECT_EQ(shown.find('"'), std::string::npos);
                EXPECT_EQ(shown.find('\\'), std::string::npos);
                // Fails for a leading space or an empty first row, and also for an entry with
                // nothing to show, where the search returns npos.
                EXPECT_EQ(shown.find_first_not_of(" \n"), 0u);
                // Two line breaks separate three rows, the most an entry may have.
                EXPECT_LE(std::count(shown.begin(), shown.end(), '\n'), 2) << "more than three rows";
                if (language == "english") continue;
                if (line == english[i]) ADD_FAILURE() << "the English text " << line;
                // Tests the converted text, so only what the player sees counts; one character
                // outside ASCII is enough.
                if (kNonLatinScripts.count(language) && !HasNonAscii(shown))
                    ADD_FAILURE() << line << " is not in the language's script";
            }
        }
    }
}

TEST(SubtitleTextFiles, EachClipFolderHoldsOnlyTheLanguagesOfTheTable) {
    for (const std::string& id : LectureIds()) {
        std::set<std::string> expected;
        for (std::string_view name : game::kLanguageNames)
            expected.insert("contents_" + id + "_" + std::string(name) + ".txt");
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(kSubtitle / "Cotents" / ("Contents_" + id)))
            found.insert(entry.path().filename().string());
        // Equality works both ways: it reports a language with no file and a file whose name fits
        // no language in the table.
        EXPECT_EQ(found, expected) << id;
    }
}

// The lecture screen reads the files through the game's reader: every entry arrives, and nothing
// is logged.
TEST(SubtitleTextFiles, TheGamesReaderTakesEveryFileAsItStands) {
    testsupport::LogCapture log;
    engine::DataFolder data(DS_DATA_DIR);
    for (const std::string& id : LectureIds()) {
        // The expected count comes from the source tree's English file while the reader works on
        // the assembled folder, so a copy that is out of date or incomplete shows up here as well.
        const size_t entries = SplitLines(ReadBytes(TextFile(id, "english"))).size();
        for (std::string_view name : game::kLanguageNames) {
            const std::string path =
                "Subtitle/Cotents/Contents_" + id + "/contents_" + id + "_" + std::string(name) + ".txt";
            EXPECT_EQ(game::ContentFile::ReadNow(data, path, "", entries).size(), entries) << path;
        }
    }
    // Checked once after the loops, so a warning from any clip or language fails the test; the
    // first one is printed.
    EXPECT_TRUE(log.warnings().empty()) << log.warnings()[0];
}

}  // namespace
