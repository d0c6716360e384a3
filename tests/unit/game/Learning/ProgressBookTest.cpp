/*
 * Checks the per-stage progress counters and the learning-aid switches, both kept in JSON files in
 * a temp folder. Most tests record through one ProgressBook and then open a second one on the same
 * path, so the values compared come from the disk. Others write the file by hand first, to see how
 * odd or broken content is read. One test watches the folder with inotify to count how often the
 * file is replaced.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/Learning/LearningSettings.h"
#include "game/Learning/ProgressBook.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

struct ProgressBookTest : ::testing::Test {
    fs::path dir;
    std::string path;
    void SetUp() override {
        dir = testsupport::FreshTestFolder("ds_progress");
        path = (dir / "prefs.progress.json").string();
    }
    void TearDown() override { testsupport::RemoveTestFolder(dir); }
    // The temporary stream closes at the end of the statement, so the text is on file before a
    // book is opened on it.
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
};

TEST_F(ProgressBookTest, CountsAttemptsCrashesAndClearsAndKeepsTheBestTime) {
    {
        game::ProgressBook book(path);
        book.RecordAttempt("2_3");
        book.RecordCrash("2_3");
        book.RecordAttempt("2_3");
        // Times go in as seconds and are kept as whole milliseconds: 41.25 becomes 41250.
        book.RecordClear("2_3", 41.25);
        book.RecordAttempt("2_3");
        book.RecordClear("2_3", 55.0);  // slower: the best stays
    }
    game::ProgressBook again(path);  // read back from the file
    const game::StageProgress p = again.Get("2_3");
    EXPECT_EQ(p.attempts, 3);
    EXPECT_EQ(p.crashes, 1);
    EXPECT_EQ(p.clears, 2);
    EXPECT_EQ(p.bestClearMs, 41250);
    EXPECT_EQ(again.Get("1_1").attempts, 0);
}

// Each rename onto the progress file is a state a kill can leave behind: a clear and its best
// time must arrive in one.
TEST_F(ProgressBookTest, AClearAndItsTimeReachTheFileInOneWrite) {
    game::ProgressBook book(path);
    book.RecordAttempt("1_2");
    // Non-blocking, so that the read loop below ends once the queue is empty instead of waiting
    // for another event. The watch starts after RecordAttempt, whose own write is therefore not
    // counted.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The folder is watched, not the file, because a rename puts a new file in place of the old
    // one and a watch on the file would stay with the old one.
    ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    // Drains the queue, so each call counts the renames since the call before.
    auto filesWritten = [&] {
        int renames = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(watch, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 &&
                    std::string(event->name) == fs::path(path).filename())
                    ++renames;
                // Events vary in length: the header is followed by len bytes of padded name, so
                // both must be skipped to reach the next one.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return renames;
    };
    book.RecordClear("1_2", 12.5);
    EXPECT_EQ(filesWritten(), 1) << "the first clear";
    book.RecordClear("1_2", 10.0);
    EXPECT_EQ(filesWritten(), 1) << "a faster clear";
    // The best time stays at 10000 ms, but the clear count still changes, so one write is due here
    // too.
    book.RecordClear("1_2", 30.0);
    EXPECT_EQ(filesWritten(), 1) << "a slower clear";
    ::close(watch);
    const game::StageProgress p = game::ProgressBook(path).Get("1_2");
    EXPECT_EQ(p.clears, 3);
    EXPECT_EQ(p.bestClearMs, 10000);
    EXPECT_EQ(p.attempts, 1);
}

TEST_F(ProgressBookTest, FreeParkingAndUnknownStagesAreNotRecorded) {
    game::ProgressBook book(path);
    // An empty name and one shaped like a path are refused like any unknown stage. Clears are
    // ignored as well as attempts, or the file would exist at the end.
    for (const char* stage : {"free_parking", "9_9", "", "../x"}) {
        book.RecordAttempt(stage);
        book.RecordClear(stage, 3);
        EXPECT_EQ(book.Get(stage).attempts, 0) << stage;
    }
    EXPECT_FALSE(fs::exists(path));  // nothing was ever written
}

TEST_F(ProgressBookTest, TheSuggestedLessonIsTheFirstNotYetCleared) {
    game::ProgressBook book(path);
    EXPECT_EQ(book.SuggestedStage(), "1_1");
    book.RecordClear("1_1", 10);
    book.RecordClear("2_1", 10);  // out of order: 1_2 is still the one to do
    EXPECT_EQ(book.SuggestedStage(), "1_2");
    // With "1_1" and "2_1" above, these make all twelve lessons. Once none is left the suggestion
    // is an empty string.
    for (const char* s : {"1_2", "2_2", "2_3", "2_4", "3_1", "3_2", "3_3", "3_4", "3_5", "3_6"})
        book.RecordClear(s, 10);
    EXPECT_EQ(book.SuggestedStage(), "");
}

TEST_F(ProgressBookTest, StoredValuesOutOfRangeAreReadAsSafeOnesAndCountersSaturate) {
    // Each entry tries one reading rule: negative numbers become 0, the string "12" counts as 12,
    // and 999999999 ms is over the day limit of 86400000 ms.
    Write(R"({"1_1.attempts": -5, "1_1.clears": 2147483647, "1_1.best_ms": -1,
              "1_2.attempts": "12", "1_2.best_ms": 999999999, "1_2.clears": 1,
              "2_1.best_ms": 5000})");
    game::ProgressBook book(path);
    EXPECT_EQ(book.Get("1_1").attempts, 0);
    EXPECT_EQ(book.Get("1_1").bestClearMs, 0);
    book.RecordClear("1_1", 1);
    EXPECT_EQ(book.Get("1_1").clears, INT_MAX);  // saturated, not wrapped
    book.RecordAttempt("1_1");
    EXPECT_EQ(book.Get("1_1").attempts, 1);  // counting on from the safe value
    EXPECT_EQ(book.Get("1_2").attempts, 12);
    EXPECT_EQ(book.Get("1_2").bestClearMs, 0);  // longer than a day: not a time
    EXPECT_EQ(book.Get("2_1").bestClearMs, 0);  // a best time without a clear is not shown
    // A time that cannot be used must not cost the player the clear: the clear is counted, and the
    // stored time stays within a day. 1e30 seconds would not fit an int as milliseconds.
    for (double bad : {0.0, -3.0, std::nan(""), 1e30}) {
        game::ProgressBook b((dir / "other.json").string());
        b.RecordClear("3_1", bad);
        EXPECT_EQ(b.Get("3_1").clears, 1);
        EXPECT_LE(b.Get("3_1").bestClearMs, 24 * 60 * 60 * 1000);
        // Removed so that the next value starts from no clears and the count is 1 again.
        fs::remove(dir / "other.json");
    }
}

TEST_F(ProgressBookTest, ADamagedFileIsSetAsideAndCountingStartsAfresh) {
    // Cut off after the comma, so it does not parse as JSON, and the 4 attempts are not recovered.
    Write("{\"1_1.attempts\": 4, ");
    game::ProgressBook book(path);
    EXPECT_EQ(book.Get("1_1").attempts, 0);
    book.RecordAttempt("1_1");
    bool setAside = false;
    // Looked for after the first write, so the test does not fix when the old file is moved, only
    // that a copy with "damaged" in its name remains.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("damaged") != std::string::npos) setAside = true;
    EXPECT_TRUE(setAside);
    EXPECT_EQ(game::ProgressBook(path).Get("1_1").attempts, 1);
}

TEST_F(ProgressBookTest, SettingsDefaultToOnExceptTheGuideLines) {
    using Aid = game::LearningSettings::Aid;
    const std::string settingsPath = (dir / "prefs.settings.json").string();
    {
        game::LearningSettings s(settingsPath);
        EXPECT_TRUE(s.Get(Aid::Progress));
        EXPECT_TRUE(s.Get(Aid::DriveReplay));
        EXPECT_TRUE(s.Get(Aid::AttemptSummary));
        EXPECT_FALSE(s.Get(Aid::GuideLines));
        s.Set(Aid::GuideLines, true);
        s.Set(Aid::Progress, false);
    }
    game::LearningSettings back(settingsPath);
    EXPECT_TRUE(back.Get(Aid::GuideLines));
    EXPECT_FALSE(back.Get(Aid::Progress));
    // Replaces the whole file, so the values set above are gone. Both entries differ from "true"
    // and "false", and each aid falls back to its own default: guide lines off, progress on.
    std::ofstream(settingsPath) << R"({"guide_lines": "yes", "progress": 1})";
    game::LearningSettings odd(settingsPath);
    EXPECT_FALSE(odd.Get(Aid::GuideLines));  // neither "true" nor "false": the default
    EXPECT_TRUE(odd.Get(Aid::Progress));
}

}  // namespace
