// The shipped text files of every language: complete, clean and really translated.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "game/Main/GameTexts.h"
#include "game/Main/GameTextsFile.h"
#include "game/Main/LanguageTable.h"

namespace fs = std::filesystem;
using game::GameTexts;
using game::GameTextsFile;

namespace {

const fs::path kData = fs::path(DS_SOURCE_DIR) / "data";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Words a language really writes as English does; anything else equal to the English text is a
// line someone forgot to translate.
// The replay clock is a format with the unit many languages share with English.
const std::set<std::string> kSameInEveryLanguage = {"OK", "{time} / {length} s"};

// Languages whose script is not Latin: a text of plain ASCII letters there is English left over.
const std::set<std::string> kNonLatinScripts = {"korean",  "hindi",   "chinese", "arabic", "japanese",
                                                "russian", "bengali", "thai",    "greek",  "ukrainian"};

bool HasNonAscii(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// What every shipped text file must be, byte for byte: UTF-8 without a byte-order mark, LF line
// ends, a final line break.
void ExpectCleanBytes(const fs::path& path, const std::string& bytes) {
    SCOPED_TRACE(path.string());
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF") << "byte-order mark";
    EXPECT_EQ(bytes.find('\r'), std::string::npos) << "CR in line ends";
    EXPECT_TRUE(GameTextsFile::IsValidUtf8(bytes));
    EXPECT_EQ(bytes.back(), '\n') << "no final line break";
}

TEST(TextFiles, EveryLanguageHasEveryGameTextAndNoOthers) {
    const fs::path folder = kData / "Texts";
    const GameTextsFile english = GameTextsFile::Parse(ReadBytes(folder / "texts_english.txt"));
    ASSERT_TRUE(english.problems.empty()) << english.problems[0];
    ASSERT_FALSE(english.texts.empty());

    for (std::string_view name : game::kLanguageNames) {
        const std::string language(name);
        SCOPED_TRACE(language);
        const fs::path path = kData / GameTexts::FilePath(language);
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
        const std::string bytes = ReadBytes(path);
        ExpectCleanBytes(path, bytes);
        const GameTextsFile parsed = GameTextsFile::Parse(bytes);
        for (const std::string& problem : parsed.problems) ADD_FAILURE() << problem;

        for (const auto& [key, text] : english.texts) {
            auto it = parsed.texts.find(key);
            if (it == parsed.texts.end()) {
                ADD_FAILURE() << "lacks " << key;
                continue;
            }
            if (language == "english") continue;
            if (it->second == text && !kSameInEveryLanguage.count(text))
                ADD_FAILURE() << key << " is the English text \"" << text << "\"";
            if (kNonLatinScripts.count(language) && !HasNonAscii(it->second))
                ADD_FAILURE() << key << " = \"" << it->second << "\" is not in the language's script";
        }
        for (const auto& [key, text] : parsed.texts) {
            if (!english.texts.count(key)) ADD_FAILURE() << key << " is not in the English file";
        }
    }
}

TEST(TextFiles, TheFolderHoldsOnlyTheLanguagesOfTheTable) {
    std::set<std::string> expected;
    for (std::string_view name : game::kLanguageNames) expected.insert("texts_" + std::string(name) + ".txt");
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(kData / "Texts"))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, expected);
}

}  // namespace
