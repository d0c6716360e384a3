/*
 * Checks how the game's text files are parsed, located and looked up, mostly with files that are
 * damaged, missing or in the wrong place. The parser is first tested alone on byte strings; the
 * folder tests then write files into a fresh directory and ask a GameTexts object for keys, as the
 * screens would frame after frame. A lookup tries the language's file, then the English file, then
 * the English built into the program, and at last gives back the key itself. Alongside the text
 * returned, the tests count warnings, since a problem may be logged once but not once per lookup.
 * A GameTexts object reads a language once, so a test writes its files before the first lookup.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "game/Main/GameTexts.h"
#include "game/Main/GameTextsBuiltIn.h"
#include "game/Main/GameTextsFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;
using game::GameTexts;
using game::GameTextsFile;

namespace {

// One damaged or odd file each: what survives of it, and how many lines it loses.
struct ParseCase {
    const char* name;
    std::string content;
    std::vector<std::pair<std::string, std::string>> expected;
    // Exact number of problems expected; 0 means that the input must parse without complaint.
    size_t problems;
    // Must occur in the first problem reported. It is not looked at when problems is 0, so those
    // cases leave it empty.
    const char* problemMentions;
};

std::string Repeat(char c, size_t n) {
    return std::string(n, c);
}

TEST(GameTextsParse, DamagedFilesKeepTheirGoodLinesAndNameTheBadOnes) {
    // Some inputs are sized to the byte. "a = " takes 4 bytes, so kMaxLineBytes - 4 more fill a
    // line to exactly the limit and it is kept, while kMaxLineBytes more make it 4 too long and
    // only that line is lost. A file over kMaxFileBytes is refused whole, so even its good first
    // line gives no text. The NUL case passes its length, 16, because a string built from the bare
    // literal would end at the NUL and never hold the second line.
    const std::vector<ParseCase> cases = {
        {"plain", "a = One\nb=Two\n", {{"a", "One"}, {"b", "Two"}}, 0, ""},
        {"comments, blanks, CR LF and spaces",
         "# x = no\r\n\r\n   \t\n  a  =  One two \r\n",
         {{"a", "One two"}},
         0,
         ""},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "a = One",
         {{"a", "One"}},
         0,
         ""},
        {"line breaks", "a = First\\nSecond\\n", {{"a", "First\nSecond\n"}}, 0, ""},
        {"a lone backslash stays", "a = x\\y\\", {{"a", "x\\y\\"}}, 0, ""},
        {"first '=' splits", "a = 1 = 2", {{"a", "1 = 2"}}, 0, ""},
        {"no '='", "a One\nb = Two", {{"b", "Two"}}, 1, "line 1: no '='"},
        {"empty key", " = One", {}, 1, "bad key"},
        {"key with a space", "a b = One", {}, 1, "bad key"},
        {"key with path characters", "../a = One", {}, 1, "bad key"},
        {"upper-case key", "Crash = One", {}, 1, "bad key"},
        {"empty text", "a =   \nb = Two", {{"b", "Two"}}, 1, "no text for a"},
        {"second key keeps the first", "a = One\na = Two", {{"a", "One"}}, 1, "line 2: second a"},
        {"truncated UTF-8", "a = \xE2\x82\nb = Two", {{"b", "Two"}}, 1, "line 1: not UTF-8"},
        {"overlong UTF-8", "a = \xC0\xAF", {}, 1, "not UTF-8"},
        {"UTF-16 surrogate", "a = \xED\xA0\x80", {}, 1, "not UTF-8"},
        {"past U+10FFFF", "a = \xF4\x90\x80\x80", {}, 1, "not UTF-8"},
        {"stray continuation byte", "a = \x80", {}, 1, "not UTF-8"},
        {"NUL inside", std::string("a = O\0ne\nb = Two", 16), {{"b", "Two"}}, 1, "control character"},
        {"escape character", "a = \x1b[31mred", {}, 1, "control character"},
        {"tab is fine", "a =\tOne\tTwo", {{"a", "One\tTwo"}}, 0, ""},
        {"longest line kept",
         "a = " + Repeat('x', GameTextsFile::kMaxLineBytes - 4),
         {{"a", Repeat('x', GameTextsFile::kMaxLineBytes - 4)}},
         0,
         ""},
        {"over-long line",
         "a = " + Repeat('x', GameTextsFile::kMaxLineBytes) + "\nb = Two",
         {{"b", "Two"}},
         1,
         "longer than"},
        {"whole file too large", "a = One\n" + Repeat('#', GameTextsFile::kMaxFileBytes), {}, 1, "not read"},
        {"no final line break", "a = One", {{"a", "One"}}, 0, ""},
        {"empty file", "", {}, 0, ""},
        {"real texts",
         "a = Ütközés!\nb = 撞车了！\nc = اصطدام!",
         {{"a", "Ütközés!"}, {"b", "撞车了！"}, {"c", "اصطدام!"}},
         0,
         ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GameTextsFile parsed = GameTextsFile::Parse(c.content);
        // Comparing the sizes first catches texts that should have been dropped; the loop below
        // only finds expected ones that are absent.
        EXPECT_EQ(parsed.texts.size(), c.expected.size());
        for (const auto& [key, text] : c.expected) {
            auto it = parsed.texts.find(key);
            // Has to stop the test on failure, as the next line dereferences the iterator.
            ASSERT_NE(it, parsed.texts.end()) << key;
            EXPECT_EQ(it->second, text);
        }
        // Also guards the index below: once the counts agree, a case with problems has an element
        // 0.
        ASSERT_EQ(parsed.problems.size(), c.problems);
        if (c.problems) {
            EXPECT_NE(parsed.problems[0].find(c.problemMentions), std::string::npos) << parsed.problems[0];
        }
    }
}

TEST(GameTextsParse, BinaryBytesNeverCrashAndGiveNoTexts) {
    // The bytes come from a linear congruential generator with a fixed seed, so a failure repeats
    // on each run. The unsigned arithmetic wraps at 32 bits by definition, and the byte is taken
    // from bits 16 to 23 because the lowest bits of such a generator repeat after short periods.
    std::string bytes;
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        bytes += static_cast<char>(x >> 16);
    }
    const GameTextsFile parsed = GameTextsFile::Parse(bytes);
    EXPECT_TRUE(parsed.texts.empty());
    EXPECT_FALSE(parsed.problems.empty());
}

TEST(GameTextsPath, OnlyNamesOfTheLanguageTableReachAPath) {
    // Names are matched exactly, including case: "Indonesian" is in the table with a capital and
    // is accepted, while "indonesian" and "Deutsch" are not. Whatever fails to match gives the
    // English path, so no part of the name passed in ends up in the path.
    EXPECT_EQ(GameTexts::FilePath("deutsch"), "Texts/texts_deutsch.txt");
    EXPECT_EQ(GameTexts::FilePath("Indonesian"), "Texts/texts_Indonesian.txt");
    for (const char* bad :
         {"indonesian", "", "../../etc/passwd", "english/../x", "/tmp/x", "Deutsch", "english "}) {
        EXPECT_EQ(GameTexts::FilePath(bad), "Texts/texts_english.txt") << bad;
    }
}

// A data folder of our own with texts files written by the test.
struct GameTextsFolder : ::testing::Test {
    fs::path root;
    testsupport::LogCapture log;

    void SetUp() override {
        root = testsupport::FreshTestFolder("ds_texts");
        fs::create_directories(root / "Texts");
        // The baseline the tests below count against: a file holding only a lacks 2 keys (b and
        // c), and an empty one lacks 3.
        Write("english", "a = One\nb = Two\nc = Three\n");
    }
    void TearDown() override { testsupport::RemoveTestFolder(root); }
    void Write(const std::string& language, const std::string& content) {
        // The stream is a temporary, so the file is flushed and closed when the statement ends and
        // can be read at once. Opening it truncates, so a second Write for a language replaces the
        // first. Binary mode keeps the bytes as given, which the damaged contents rely on.
        std::ofstream(root / "Texts" / ("texts_" + language + ".txt"), std::ios::binary) << content;
    }
};

TEST_F(GameTextsFolder, MissingKeysFallBackToEnglishWithOneLineForTheFile) {
    Write("deutsch", "a = Eins\n");
    engine::DataFolder data(root.string());
    GameTexts texts(&data);
    EXPECT_EQ(texts.Get("a", "deutsch"), "Eins");
    // Two hundred lookups of missing keys stand for a screen asking again in each frame; they must
    // add nothing to the single warning.
    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_EQ(texts.Get("b", "deutsch"), "Two");
        EXPECT_EQ(texts.Get("c", "deutsch"), "Three");
    }
    ASSERT_EQ(log.warnings().size(), 1u) << log.warnings()[0];
    EXPECT_EQ(log.CountWith({"texts_deutsch.txt", "lacks 2", "b, c"}), 1u);
}

TEST_F(GameTextsFolder, AKeyNoFileHasShowsAsItselfAndIsLoggedOnce) {
    engine::DataFolder data(root.string());
    GameTexts texts(&data);
    // Keeps the address, not a copy: Get returns a reference, and the same string object must come
    // back for an unknown key on later calls too.
    const std::string* first = &texts.Get("nowhere", "english");
    for (int frame = 0; frame < 50; ++frame) EXPECT_EQ(&texts.Get("nowhere", "english"), first);
    EXPECT_EQ(*first, "nowhere");
    EXPECT_EQ(log.CountWith("\"nowhere\""), 1u);
    EXPECT_EQ(log.warnings().size(), 1u);
}

TEST_F(GameTextsFolder, ABadLanguageNameReadsEnglishAndNoOtherFile) {
    // A file planted where a path built from the bad name would lead must never be read.
    fs::create_directories(root / "evil");
    // Named so that "../evil/x" could lead here if the language name were used in a path
    // unchecked.
    std::ofstream(root / "evil" / "x.txt") << "a = Planted\n";
    engine::DataFolder data(root.string());
    GameTexts texts(&data);
    // Each name is asked for twice, so ten lookups must leave five log lines, one for each bad
    // name. The empty string and the bytes that are not UTF-8 count as names here too.
    for (const char* bad : {"../evil/x", "Texts/../evil/x", "indonesian", "", "\xff\xfe"}) {
        EXPECT_EQ(texts.Get("a", bad), "One") << bad;
        EXPECT_EQ(texts.Get("a", bad), "One") << bad;
    }
    EXPECT_EQ(log.CountWith("is not one of the game's"), 5u);
    EXPECT_EQ(log.CountWith("Planted"), 0u);
}

TEST_F(GameTextsFolder, EachLanguageIsReadOnceAndItsTextsStayPut) {
    Write("korean", "a = 하나\nb = 둘\nc = 셋\n");
    Write("thai", "a = หนึ่ง\nb = สอง\nc = สาม\n");
    engine::DataFolder data(root.string());
    GameTexts texts(&data);
    // Held as a reference while another language is loaded, to show that growing the store does
    // not move texts already handed out.
    const std::string& korean = texts.Get("a", "korean");
    EXPECT_EQ(texts.Get("a", "thai"), "หนึ่ง");
    // The player switches languages back and forth; the files are read again only on a new start.
    Write("korean", "a = changed\n");
    // A second read would give "changed" here, and the rewritten file no longer has b and c.
    EXPECT_EQ(texts.Get("a", "korean"), "하나");
    EXPECT_EQ(&texts.Get("a", "korean"), &korean);
    EXPECT_EQ(texts.Get("c", "thai"), "สาม");
    // Both files hold a, b and c, so no text had to be filled in and nothing is worth a warning.
    EXPECT_TRUE(log.warnings().empty());
}

TEST_F(GameTextsFolder, DamagedFilesAreLoggedOnceAndEnglishFillsTheGaps) {
    struct Damage {
        const char* language;
        std::string content;
        const char* mention;
    };
    std::string binary;
    // As 37 is odd, 256 steps pass through every byte value once: i = 0 gives 11, i = 1 gives 48,
    // i = 2 gives 85. The 5000 bytes therefore hold line breaks, control characters and invalid
    // UTF-8 in a fixed order.
    for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 37 + 11) & 0xff);
    // Each entry damages the file differently: one bad line beside a good one, noise throughout, a
    // size 4 bytes over the limit because of the "a = " in front, and an empty file. The last is
    // valid but has none of the three keys, hence "lacks 3". In all four b is unusable, so the
    // loop can expect English "Two" from each.
    const std::vector<Damage> damages = {
        {"korean", "a = 하나\nb = \xE2\x82\n", "not UTF-8"},
        {"thai", binary, "skipped"},
        {"greek", "a = " + std::string(GameTextsFile::kMaxFileBytes, 'x'), "larger than"},
        {"polish", "", "lacks 3"},
    };
    for (const Damage& d : damages) Write(d.language, d.content);
    engine::DataFolder data(root.string());
    GameTexts texts(&data);
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.language);
        // Cleared per language so that the counts below belong to this file alone.
        log.Clear();
        for (int frame = 0; frame < 20; ++frame) EXPECT_EQ(texts.Get("b", d.language), "Two");
        EXPECT_EQ(log.CountWith(d.mention), 1u);
        EXPECT_LE(log.warnings().size(), 2u);  // the damage, and the keys English had to fill
    }
    // The bad line in the Korean file costs only b; the good line before it still counts.
    EXPECT_EQ(texts.Get("a", "korean"), "하나");
}

TEST_F(GameTextsFolder, APipeOrAFolderInPlaceOfTheFileIsNotRead) {
    const fs::path pipe = root / "Texts" / "texts_swedish.txt";
    // A FIFO that no process writes to: opening it for reading in the ordinary way waits for a
    // writer. The assertion stops the test if it cannot be created, since the lookup below would
    // then prove nothing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A directory with the file's name, so the path exists but cannot be read as text.
    fs::create_directories(root / "Texts" / "texts_danish.txt");
    engine::DataFolder data(root.string());
    GameTexts texts(&data);
    EXPECT_EQ(texts.Get("a", "swedish"), "One");  // would block for ever if the pipe were opened
    EXPECT_EQ(texts.Get("a", "danish"), "One");
    EXPECT_EQ(log.CountWith("not a plain file"), 2u);
}

TEST_F(GameTextsFolder, WithoutEnglishEitherTheKeyIsShown) {
    fs::remove(root / "Texts" / "texts_english.txt");
    engine::DataFolder data(root.string());
    GameTexts texts(&data);
    // The key a exists only in the fixture's English file, just removed, and not among the
    // built-in texts, so nothing but the key is left to show.
    EXPECT_EQ(texts.Get("a", "french"), "a");
    // The game's own keys have the English built into the program.
    EXPECT_EQ(texts.Get("crash_title", "french"), "Crash!");
    // A null data folder is allowed: lookups go straight to the built-in texts, then to the key.
    GameTexts none(nullptr);
    EXPECT_EQ(none.Get("crash_title", "french"), "Crash!");
    EXPECT_EQ(none.Get("nowhere", "french"), "nowhere");
}

// Which texts are the language's own and which are English standing in: the stand-ins take
// English's font and direction on screen.
TEST_F(GameTextsFolder, ATextKnowsWhetherItIsTheLanguagesOwn) {
    Write("arabic", "a = واحد\n");
    engine::DataFolder data(root.string());
    GameTexts texts(&data);
    EXPECT_TRUE(texts.IsOwn("a", "arabic"));
    EXPECT_FALSE(texts.IsOwn("b", "arabic"));
    EXPECT_FALSE(texts.IsOwn("crash_title", "arabic"));  // the built-in English
    EXPECT_FALSE(texts.IsOwn("b", "korean"));            // no Korean file at all
    EXPECT_TRUE(texts.IsOwn("b", "english"));
    EXPECT_TRUE(texts.IsOwn("b", "../x"));  // a bad name reads English, which is then its own
}

// The English built into the program is the repo's English file, whole.
TEST(GameTextsBuiltIn, IsTheEnglishFileOfTheRepo) {
    std::ifstream in(fs::path(DS_SOURCE_DIR) / "data" / "Texts" / "texts_english.txt", std::ios::binary);
    // The extra parentheses around the first argument are needed; without them the line would
    // declare a function instead of a string.
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also reads as empty, so this stops the test before a comparison
    // that would mislead.
    ASSERT_FALSE(file.empty());
    // Compares byte for byte, so a change to the English file fails here until the built-in copy
    // matches it, comments and line breaks included.
    EXPECT_EQ(game::BuiltInEnglishTexts(), file);
    const GameTextsFile parsed = GameTextsFile::Parse(game::BuiltInEnglishTexts());
    EXPECT_TRUE(parsed.problems.empty());
    EXPECT_EQ(parsed.texts.at("lesson_group_1"), "First steps");
}

// A damaged English file: every text the game has is still shown in English (from the build
// where the file lost it), and the damage is one log line naming the file, not one per key.
TEST_F(GameTextsFolder, ADamagedEnglishFileFallsBackToTheBuiltInTextsWithOneLine) {
    // Serves as the list of keys to ask for and the answers to expect, so keys added later are
    // covered without touching this test.
    const GameTextsFile builtIn = GameTextsFile::Parse(game::BuiltInEnglishTexts());
    const std::string whole(game::BuiltInEnglishTexts());
    std::string binary;
    for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 37 + 11) & 0xff);
    struct Damage {
        const char* name;
        std::optional<std::string> content;  // none: the file is missing
        const char* mention;
    };
    for (const Damage& d : std::vector<Damage>{
             {"binary", binary, "skipped"},
             {"truncated in a line", whole.substr(0, whole.size() / 2) + "\xE2", "1 line(s) skipped"},
             {"empty", std::string(), "built-in English shown for"},
             {"missing", std::nullopt, "missing"},
             {"too large", std::string(GameTextsFile::kMaxFileBytes + 1, 'x'), "larger than"},
         }) {
        SCOPED_TRACE(d.name);
        // An empty string still writes a file; only the case without a value removes it. All cases
        // share one folder, so each turn must replace what the one before left.
        if (d.content) {
            Write("english", *d.content);
        } else {
            fs::remove(root / "Texts" / "texts_english.txt");
        }
        log.Clear();
        // Built anew for each case, because a GameTexts object keeps what it has read and would
        // not see the new file.
        engine::DataFolder data(root.string());
        GameTexts texts(&data);
        for (int frame = 0; frame < 3; ++frame) {
            for (const auto& [key, text] : builtIn.texts) {
                EXPECT_EQ(texts.Get(key, "english"), text) << key;
                EXPECT_EQ(texts.Get(key, "arabic"), text) << key;  // no Arabic file here either
            }
        }
        const auto english = log.CountWith("texts_english.txt");
        // With two languages, three rounds and the whole key list, a warning given per key or per
        // lookup would push this far above 1.
        EXPECT_EQ(english, 1u) << ::testing::PrintToString(log.warnings());
        EXPECT_EQ(log.CountWith({"texts_english.txt", d.mention}), 1u)
            << ::testing::PrintToString(log.warnings());
        EXPECT_EQ(log.CountWith("the key is shown"), 0u);
        EXPECT_LE(log.warnings().size(), 2u);  // the English file, and the missing Arabic one
    }
}

// An English file that reads cleanly but lacks keys the program has (a data folder older than
// the program): the built-in English fills them, named in one line.
TEST_F(GameTextsFolder, AnOlderEnglishFileIsFilledFromTheBuiltInTexts) {
    engine::DataFolder data(root.string());
    GameTexts texts(&data);
    // Comes from the file, which shows that filling the gaps does not replace the texts it has.
    EXPECT_EQ(texts.Get("a", "english"), "One");
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_EQ(texts.Get("lesson_group_1", "english"), "First steps");
        // The placeholder comes back as written: Get returns the raw text and puts in no values.
        EXPECT_EQ(texts.Get("progress_best", "english"), "Best {seconds} s");
    }
    ASSERT_EQ(log.warnings().size(), 1u) << ::testing::PrintToString(log.warnings());
    EXPECT_EQ(log.CountWith({"texts_english.txt", "lacks", "built-in English"}), 1u);
}

}  // namespace
