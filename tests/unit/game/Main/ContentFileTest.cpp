/*
 * Checks how a language name becomes a text file and that file a list of lines, first through the
 * pure steps: building the path, splitting, joining multi-line entries and testing for UTF-8. The
 * fixture tests then run whole loads: Write puts real files in a temporary data folder, Load picks
 * a platform and asks through a component, and frames run until the callback hands over the lines.
 * The expected lists show where the two platforms differ, and how English text fills in for a
 * missing, short or binary file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "game/Main/ContentFile.h"
#include "game/Main/LanguageTable.h"
#include "tests/support/LogCapture.h"
#include "tests/unit/game/GameFixture.h"

namespace {

using game::ContentFile;
using game::ContentText;
using Lines = std::vector<std::string>;

TEST(ContentFilePath, OnlyTableNamesReachAFileName) {
    const ContentFile::Source menu{"Subtitle/Cotents/ContentsMainMenu", "contents_mainmenu_"};
    EXPECT_EQ(ContentFile::PathFor(menu, "deutsch"),
              "Subtitle/Cotents/ContentsMainMenu/contents_mainmenu_deutsch.txt");
    EXPECT_EQ(ContentFile::PathFor(menu, "Indonesian"),
              "Subtitle/Cotents/ContentsMainMenu/contents_mainmenu_Indonesian.txt");
    // Names are compared exactly and come back unchanged, including the capital in "Indonesian";
    // the list below shows that a different case or a trailing space already puts a name outside
    // the table.
    for (std::string_view name : game::kLanguageNames) EXPECT_EQ(ContentFile::SafeLanguage(name), name);
    // Anything else is a name outside the table: font index 0 and the English file.
    for (const char* bad : {"../../x", "", "indonesian", "english/../../etc/passwd", "a/b", "ENGLISH",
                            "deutsch ", "arabic\n"}) {
        EXPECT_EQ(ContentFile::PathFor(menu, bad),
                  "Subtitle/Cotents/ContentsMainMenu/contents_mainmenu_english.txt")
            << bad;
        EXPECT_EQ(game::FontIndexOf(bad), 0) << bad;
    }
}

// Android cuts at each LF and then trims every piece, so whatever follows the last LF counts as a
// line, even when empty: "a\nb\n" gives three. The other reading treats LF, CR LF and a lone CR as
// the end of a line, so a final one opens no further line, and it leaves spaces alone. An empty
// file is therefore one empty line on Android and no line elsewhere.
TEST(ContentFileReading, TheTwoProceduresSplitAsTheirPlatformsDo) {
    struct Case {
        const char* name;
        std::string text;
        Lines android;
        Lines other;
    };
    const Case cases[] = {
        {"LF", "a\nb", {"a", "b"}, {"a", "b"}},
        {"final LF gives an empty line on Android only", "a\nb\n", {"a", "b", ""}, {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b", ""}, {"a", "b"}},
        {"lone CR ends a line only when read as lines", "a\rb", {"a\rb"}, {"a", "b"}},
        {"spaces vanish on Android only", "  x  \n   \n\tb", {"x", "", "b"}, {"  x  ", "   ", "\tb"}},
        {"empty lines stay", "\n\nc", {"", "", "c"}, {"", "", "c"}},
        {"empty file", "", {""}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContentText::SplitAndTrim(c.text), c.android) << c.name;
        EXPECT_EQ(ContentText::ReadAsLines(c.text), c.other) << c.name;
    }
    // No "CR" survives the trim: the CR of "a\r" is white space at the end.
    EXPECT_EQ(ContentText::SplitAndTrim("a\r\n")[0], "a");
}

// A stored backslash followed by "n" becomes a real line break, and quotes are stripped only at
// the two ends. In the case with two backslashes before the "n", only the second one pairs with
// it, so the first stays in front of the break.
TEST(ContentFileReading, MultiLineEntries) {
    struct Case {
        std::string stored;
        std::string shown;
    };
    const Case cases[] = {
        {"\"First\\nSecond\"", "First\nSecond"},
        {"\"\"First\\nSecond\"\"", "First\nSecond"},  // two quotes at each end: all four go
        {"say \"hi\"\\nthere", "say \"hi\"\nthere"},  // quotes inside stay
        {"\"\"", ""},
        {"no breaks", "no breaks"},
        {"a\\\\nb", "a\\\nb"},
        {"trailing\\", "trailing\\"},
    };
    for (const Case& c : cases) {
        const std::string once = ContentText::MultiLineEntry(c.stored);
        EXPECT_EQ(once, c.shown) << c.stored;
        // A text that has already been converted must pass through unchanged, so converting it
        // twice does no harm.
        EXPECT_EQ(ContentText::MultiLineEntry(once), once) << "twice: " << c.stored;
    }
}

TEST(ContentFileReading, OnlyUtf8TextIsText) {
    EXPECT_TRUE(ContentText::IsText("plain"));
    EXPECT_TRUE(ContentText::IsText("Fahrschule \xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9A\x97"));
    EXPECT_TRUE(ContentText::IsText(""));
    // The length is given because a plain literal would end at the NUL and leave just "a", which
    // is valid text.
    EXPECT_FALSE(ContentText::IsText(std::string("a\0b", 3)));
    EXPECT_FALSE(ContentText::IsText("\xFF\xD8\xFF\xE0"));  // a JPEG's first bytes
    EXPECT_FALSE(ContentText::IsText("\xC3"));              // cut off
    EXPECT_FALSE(ContentText::IsText("\xC0\xAF"));          // overlong
    EXPECT_FALSE(ContentText::IsText("\xED\xA0\x80"));      // a surrogate
    EXPECT_FALSE(ContentText::IsText("\xF4\x90\x80\x80"));  // beyond U+10FFFF
    // One byte over the limit is refused even though every byte is plain ASCII.
    EXPECT_FALSE(ContentText::IsText(std::string(ContentText::kMaxBytes + 1, 'a')));
}

// A data folder of real files and a scene whose component reads through it, on either platform.
struct ContentFileLoad : gametest::EngineFixture {
    // The engine is given only a raw pointer to this folder, and its loop hook uses it too, so the
    // folder has to outlive the engine.
    std::unique_ptr<engine::DataFolder> data;
    // Set by the scene's builder while LoadSceneNow runs; the tests add their readers to this
    // object.
    engine::SceneObject* owner = nullptr;
    const ContentFile::Source menu{"Subtitle/Cotents/ContentsMainMenu", "contents_mainmenu_"};

    // An empty component that stands for the screen asking for its texts.
    struct Reader : engine::Component {};

    void SetUp() override {
        EngineFixture::SetUp();
        data = std::make_unique<engine::DataFolder>((dir / "data").string());
        eng->SetService<engine::DataFolder>(data.get());
        // Finished reads are handed over here, on the frame loop, so a pending load makes progress
        // only while frames run.
        eng->loop().AddHook(engine::MainLoop::Phase::Input, [this] { data->PumpCompleted(); });
        eng->scenes().Register("T", [this](engine::Scene& s) { owner = &s.CreateObject("Reader"); });
        ASSERT_TRUE(eng->scenes().LoadSceneNow("T"));
    }
    void TearDown() override {
        // The ad service unhooks itself from the engine's loop: it goes first, then the engine,
        // then the folder whose hook the engine held.
        ads.reset();
        eng.reset();
        data.reset();
        EngineFixture::TearDown();
    }
    // Binary mode keeps CR LF and NUL bytes exactly as the test wrote them. The temporary stream
    // closes at the end of its statement, so the file is complete before a load begins.
    void Write(const std::string& language, const std::string& text) {
        const auto folder = dir / "data" / menu.folder;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (menu.prefix + language + ".txt"), std::ios::binary) << text;
    }
    // The worker reads in real time while the frames run on the simulated clock.
    void RunUntil(const std::function<bool()>& done) {
        // Gives up after 2000 rounds without failing the test, so callers have to check for
        // themselves that the condition was met.
        for (int i = 0; i < 2000 && !done(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Loads on `platform` and runs frames until the lines arrive.
    std::optional<Lines> Load(engine::PlatformKind kind, const std::string& language, size_t needed) {
        platform.SetKind(kind);
        auto& reader = owner->AddComponent<Reader>();
        // Stays empty if no answer comes within RunUntil's limit, which callers tell apart from an
        // answer with an empty list.
        std::optional<Lines> got;
        ContentFile::Load(reader, menu, language, needed, [&got](Lines lines) { got = std::move(lines); });
        RunUntil([&got] { return got.has_value(); });
        return got;
    }
};

TEST_F(ContentFileLoad, BothPlatformsGiveTheSameTextsOfAGoodFile) {
    Write("deutsch", "0\r\n1\r\nFahrschule\r\nStart\r\n");
    Write("english", "0\n1\nDriving School\nStart\n");
    testsupport::LogCapture log;
    const auto other = Load(engine::PlatformKind::Other, "deutsch", 4);
    const auto android = Load(engine::PlatformKind::Android, "deutsch", 4);
    ASSERT_TRUE(other.has_value());
    ASSERT_TRUE(android.has_value());
    EXPECT_EQ(*other, (Lines{"0", "1", "Fahrschule", "Start"}));
    // The final CR LF leaves a fifth, empty line on Android. The 4 passed as needed is a minimum,
    // so lines beyond it are delivered as well.
    EXPECT_EQ(*android, (Lines{"0", "1", "Fahrschule", "Start", ""}));
    EXPECT_TRUE(log.warnings().empty());
}

TEST_F(ContentFileLoad, AndroidAnswersInALaterFrame) {
    Write("english", "0\n1\nx\n");
    platform.SetKind(engine::PlatformKind::Android);
    auto& reader = owner->AddComponent<Reader>();
    bool done = false;
    ContentFile::Load(reader, menu, "english", 3, [&done](Lines) { done = true; });
    // No frame has run since the call, so an answer here would mean that the callback ran inside
    // Load itself.
    EXPECT_FALSE(done);
    RunUntil([&done] { return done; });
    EXPECT_TRUE(done);
}

TEST_F(ContentFileLoad, AReadOfADeactivatedScreenNeverAnswers) {
    Write("english", "0\n1\nx\n");
    platform.SetKind(engine::PlatformKind::Android);
    auto& reader = owner->AddComponent<Reader>();
    bool done = false;
    ContentFile::Load(reader, menu, "english", 3, [&done](Lines) { done = true; });
    owner->SetActive(false);
    // Waiting for the request to finish shows that the silence comes from the inactive owner and
    // not from a slow read; two further frames leave room for a late answer.
    RunUntil([this] { return data->pendingRequests() == 0; });
    Frames(2);
    EXPECT_FALSE(done);
}

// A missing, a short and a binary file: the English text fills the lines they lack, and one line
// naming the file is logged.
TEST_F(ContentFileLoad, BadFilesShowEnglishForWhatTheyLack) {
    Write("english", "e0\ne1\nDriving School\nStart\nOptions\n");
    struct Case {
        const char* name;
        const char* language;
        std::string text;  // null: no file
        // Decides whether a file is written at all; when false, the text is not used.
        bool write;
        Lines expected;
        // Part of the expected warning; an empty string selects the checks for a name outside the
        // language table.
        const char* logged;
    };
    // The short file has three of the five lines needed, so "Start" and "Options" come from
    // English. On Android its final LF yields a fourth, empty piece, yet the warning must still
    // say 3 and English must still fill that place. The binary text gives its length, 16, because
    // it contains NUL bytes.
    const Case cases[] = {
        {"missing", "korean", "", false, {"e0", "e1", "Driving School", "Start", "Options"}, "is missing"},
        {"short",
         "deutsch",
         "0\n1\nFahrschule\n",
         true,
         {"0", "1", "Fahrschule", "Start", "Options"},
         "has 3 of"},
        {"binary",
         "japanese",
         std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         true,
         {"e0", "e1", "Driving School", "Start", "Options"},
         "is not UTF-8 text"},
        {"outside the table", "../../x", "", false, {"e0", "e1", "Driving School", "Start", "Options"}, ""},
    };
    for (const Case& c : cases) {
        if (c.write) Write(c.language, c.text);
        for (auto kind : {engine::PlatformKind::Other, engine::PlatformKind::Android}) {
            // A new capture for each load, so the counts below cover one platform only.
            testsupport::LogCapture log;
            const auto lines = Load(kind, c.language, 5);
            ASSERT_TRUE(lines) << c.name;
            Lines got = *lines;
            // The English file ends in LF, so Android returns six lines for it. Cutting to five
            // lets both platforms share one expected list.
            got.resize(5);  // Android's final empty line of a whole file
            EXPECT_EQ(got, c.expected) << c.name;
            if (*c.logged) {
                const std::string file = std::string("contents_mainmenu_") + c.language + ".txt";
                EXPECT_EQ(log.CountWith({file, c.logged}), 1u) << c.name;
                EXPECT_EQ(log.warnings().size(), 1u) << c.name;
            } else {
                // The stored value is named, and never becomes a path.
                EXPECT_EQ(log.CountWith("is not one of the game's languages"), 1u) << c.name;
                EXPECT_EQ(log.CountWith("refused"), 0u) << c.name;
            }
        }
    }
}

// With no English file to fall back on, the load still answers, but with an empty list, so a
// caller can tell that there is nothing to replace its texts with.
TEST_F(ContentFileLoad, WithoutAnyFileTheScreenKeepsItsOwnTexts) {
    testsupport::LogCapture log;
    for (auto kind : {engine::PlatformKind::Other, engine::PlatformKind::Android}) {
        const auto lines = Load(kind, "english", 15);
        ASSERT_TRUE(lines);
        EXPECT_TRUE(lines->empty());
    }
    // One capture spans both loads: one warning per platform, although the missing file is both
    // the one asked for and the fallback.
    EXPECT_EQ(log.CountWith({"contents_mainmenu_english.txt", "is missing"}), 2u);
}

}  // namespace
