/*
 * Follows a clip's subtitles from lines of text to the entry shown at a given time. Lines from
 * seven files become parallel arrays, where index k of each belongs to entry k and index 0 to the
 * header, and a view of pointers passes them to the search. Showable judges one entry, Find looks
 * for the one that fits a time near a base, and DropUnshowable takes bad entries out beforehand so
 * that the search does not stall on them. The later tests send damaged files through the same
 * steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/Video/SubtitleTrack.h"
#include "tests/support/LogCapture.h"

using game::SubtitleTrack;

namespace {

struct NumberCase {
    const char* line;
    double expected;  // NaN: not a number
};

// Blanks around the number and a trailing carriage return, as left by CRLF line ends, are
// accepted. Forms that strtod would take, such as "inf", "1e3" and "0x10", must be refused.
TEST(SubtitleTrack, NumbersAreDecimalsWithAPointAndNothingElse) {
    const double nan = std::nan("");
    for (const NumberCase& c :
         {NumberCase{"1.5", 1.5}, NumberCase{"0", 0}, NumberCase{" 2.25 ", 2.25}, NumberCase{"3.0\r", 3.0},
          NumberCase{"+4", 4}, NumberCase{"-1", -1}, NumberCase{"1,5", nan}, NumberCase{"", nan},
          NumberCase{"abc", nan}, NumberCase{"1.5s", nan}, NumberCase{"inf", nan}, NumberCase{"nan", nan},
          NumberCase{"1e3", nan}, NumberCase{"0x10", nan}}) {
        SCOPED_TRACE(c.line);
        const double v = SubtitleTrack::Number(c.line);
        // NaN equals nothing, itself included, so these cases need a check of their own.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(v)) << v;
        } else {
            EXPECT_DOUBLE_EQ(v, c.expected);
        }
    }
}

TEST(SubtitleTrack, TextLosesItsQuotesAndBreaksAtBackslashN) {
    // The input holds a backslash and an n as two characters, which become one line break. Quotes
    // go from the two ends, even when doubled, while those inside the text stay.
    EXPECT_EQ(SubtitleTrack::Text("\"First\\nSecond\""), "First\nSecond");
    EXPECT_EQ(SubtitleTrack::Text("\"\"both ends twice\"\""), "both ends twice");
    EXPECT_EQ(SubtitleTrack::Text("say \"hi\" now"), "say \"hi\" now");
    EXPECT_EQ(SubtitleTrack::Text(""), "");
}

// The arrays the files become: the header and the three trailing sentinels around the lines.
TEST(SubtitleTrack, ArraysCarryTheSentinelsAroundTheLines) {
    const std::vector<std::string> lines{"header", "1.5", "x", "4"};
    const auto times = SubtitleTrack::Times(lines);
    // Four lines and three sentinels make seven. The bad "x" keeps its place as NaN, so the
    // entries after it stay at the same index in all arrays.
    ASSERT_EQ(times.size(), 7u);
    EXPECT_EQ(times[0], -100);
    EXPECT_EQ(times[1], 1.5);
    EXPECT_TRUE(std::isnan(times[2]));
    EXPECT_EQ(times[3], 4);
    EXPECT_EQ(times[4], 999);
    EXPECT_EQ(times[6], 999);
    const auto anchors = SubtitleTrack::Anchors(lines);
    ASSERT_EQ(anchors.size(), 7u);
    EXPECT_EQ(anchors[0], -100.0f);
    EXPECT_EQ(anchors[6], 0.0f);
    // With no lines there is no header value either, just the three sentinels, so index 0 is not
    // sure to hold -100.
    EXPECT_EQ(SubtitleTrack::Times({}).size(), 3u);
    EXPECT_EQ(SubtitleTrack::Contents({"h", "\"a\""}), (std::vector<std::string>{"h", "a"}));
}

// Seven files as a clip has them; the text file's header is entry 0.
struct Clip {
    // Gets no sentinels, so for files of equal length it is three shorter than the number arrays.
    std::vector<std::string> contents;
    std::vector<double> start, end;
    std::vector<float> x0, y0, x1, y1;

    // The order is text, start, end, then least x, least y, greatest x and greatest y. The file
    // numbers in the damage cases below index this same order.
    static Clip Of(const std::vector<std::vector<std::string>>& files) {
        Clip c;
        c.contents = SubtitleTrack::Contents(files[0]);
        c.start = SubtitleTrack::Times(files[1]);
        c.end = SubtitleTrack::Times(files[2]);
        c.x0 = SubtitleTrack::Anchors(files[3]);
        c.y0 = SubtitleTrack::Anchors(files[4]);
        c.x1 = SubtitleTrack::Anchors(files[5]);
        c.y1 = SubtitleTrack::Anchors(files[6]);
        return c;
    }
    // Three entries: 1.0-2.0, 2.0-3.0 (ending where the next begins), 5.0-5.01.
    static Clip Standard() {
        return Of({{"h", "one", "two", "three"},
                   {"h", "1.0", "2.0", "5.0"},
                   {"h", "2.0", "3.0", "5.01"},
                   {"h", "0.2", "0.2", "0.2"},
                   {"h", "0.05", "0.05", "0.8"},
                   {"h", "0.8", "0.8", "0.8"},
                   {"h", "0.2", "0.2", "0.95"}});
    }
    // Points into this Clip's own vectors, so the view is good just as long as the Clip lives.
    SubtitleTrack::View view() const { return {&contents, &start, &end, &x0, &y0, &x1, &y1}; }
};

struct FindCase {
    const char* name;
    // The search covers base, base + 1 and base + 2, and offset is the entry found less base: base
    // 1 at 5.005 finds entry 3 with offset 2.
    size_t base;
    double t;
    int entry;  // -1: no match
    int offset;
};

// At 2.0 entry 1 ends and entry 2 begins, and the lower one wins. From base 0 entry 3 is three
// ahead and so not found. The header's -100 and the trailing 999 lie in the arrays, yet asking for
// those very times matches nothing.
TEST(SubtitleTrack, FindLooksAtThreeEntriesWithBothEndsIncluded) {
    const Clip c = Clip::Standard();
    for (const FindCase& f :
         {FindCase{"before the first", 0, 0.5, -1, 0}, FindCase{"header never", 0, -100, -1, 0},
          FindCase{"exactly at a start", 0, 1.0, 1, 1}, FindCase{"exactly at an end", 1, 2.0, 1, 0},
          FindCase{"shared edge keeps the one shown", 1, 2.0, 1, 0},
          FindCase{"next one from the base", 1, 2.5, 2, 1}, FindCase{"between two", 2, 4.0, -1, 0},
          FindCase{"two ahead", 1, 5.005, 3, 2}, FindCase{"past the window", 0, 5.005, -1, 0},
          FindCase{"trailing sentinels never", 3, 999, -1, 0}}) {
        SCOPED_TRACE(f.name);
        const auto m = SubtitleTrack::Find(c.view(), f.base, f.t);
        if (f.entry < 0) {
            EXPECT_FALSE(m.has_value());
        } else {
            ASSERT_TRUE(m.has_value());
            EXPECT_EQ(m->entry, static_cast<size_t>(f.entry));
            EXPECT_EQ(m->offset, f.offset);
        }
    }
}

// Damaged files: an entry that any file lacks, or whose numbers are not numbers or out of range,
// is never shown, and the search never reads past an array.
TEST(SubtitleTrack, DamagedEntriesAreNeverShown) {
    // A short file lets sentinels slide into the places of missing entries: end times of {"h",
    // "2.0"} leave 999 at entry 2, and an anchor file with just its header leaves zeros, which lie
    // within 0 to 1. The expected 0s demand that such values do not pass as entries.
    struct DamageCase {
        const char* name;
        int file;  // which of the seven is changed
        std::vector<std::string> lines;
        std::vector<int> shown;  // entries 1..3: 1 when showable
    };
    for (const DamageCase& d : std::vector<DamageCase>{
             {"start time not a number", 1, {"h", "1.0", "abc", "5.0"}, {1, 0, 1}},
             {"end before start", 2, {"h", "2.0", "1.5", "5.01"}, {1, 0, 1}},
             {"short end-time file", 2, {"h", "2.0"}, {1, 0, 0}},
             {"short text file", 0, {"h", "one", "two"}, {1, 1, 0}},
             {"only the header", 4, {"h"}, {0, 0, 0}},
             {"missing anchor file", 6, {}, {0, 0, 0}},
             {"anchor off the screen", 5, {"h", "1.8", "0.8", "0.8"}, {0, 1, 1}},
             {"anchors crossed", 3, {"h", "0.2", "0.9", "0.2"}, {1, 0, 1}},
             {"negative time", 1, {"h", "-3", "2.0", "5.0"}, {0, 1, 1}},
             {"time past the sentinel", 2, {"h", "2.0", "3.0", "1000"}, {1, 1, 0}},
             {"longer file than the others", 1, {"h", "1.0", "2.0", "5.0", "6.0", "7.0"}, {1, 1, 1}},
         }) {
        SCOPED_TRACE(d.name);
        Clip bad = Clip::Of({d.file == 0 ? d.lines : std::vector<std::string>{"h", "one", "two", "three"},
                             d.file == 1 ? d.lines : std::vector<std::string>{"h", "1.0", "2.0", "5.0"},
                             d.file == 2 ? d.lines : std::vector<std::string>{"h", "2.0", "3.0", "5.01"},
                             d.file == 3 ? d.lines : std::vector<std::string>{"h", "0.2", "0.2", "0.2"},
                             d.file == 4 ? d.lines : std::vector<std::string>{"h", "0.05", "0.05", "0.8"},
                             d.file == 5 ? d.lines : std::vector<std::string>{"h", "0.8", "0.8", "0.8"},
                             d.file == 6 ? d.lines : std::vector<std::string>{"h", "0.2", "0.2", "0.95"}});
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(SubtitleTrack::Showable(bad.view(), static_cast<size_t>(k)),
                      d.shown[static_cast<size_t>(k - 1)] == 1)
                << "entry " << k;
        // Every base and time the lookup may meet stays inside the arrays.
        for (size_t base = 0; base < 8; ++base)
            for (double t : {0.0, 1.0, 2.0, 2.5, 5.0, 5.005, 6.5, 998.0})
                if (auto m = SubtitleTrack::Find(bad.view(), base, t)) {
                    // Bases run to 7 and the window from there to 9, while four lines make arrays
                    // of seven numbers, so the lookup has to check its bounds itself.
                    EXPECT_TRUE(SubtitleTrack::Showable(bad.view(), m->entry));
                    EXPECT_LT(m->entry, bad.contents.size());
                }
    }
}

// Two entries that begin and end between two frames are both passed over, and nothing later
// is found either: the window never reaches past them.
TEST(SubtitleTrack, TwoEntriesPassedOverHideTheRestOfTheClip) {
    const Clip c = Clip::Of({{"h", "a", "b", "c", "d"},
                             {"h", "1.0", "1.01", "1.02", "3.0"},
                             {"h", "1.005", "1.015", "1.025", "4.0"},
                             {"h", "0", "0", "0", "0"},
                             {"h", "0", "0", "0", "0"},
                             {"h", "1", "1", "1", "1"},
                             {"h", "1", "1", "1", "1"}});
    // From base 0 the window is entries 0 to 2, so "d" at entry 4 is out of reach; from base 2 it
    // covers 2 to 4 and finds it.
    EXPECT_FALSE(SubtitleTrack::Find(c.view(), 0, 3.5).has_value());
    EXPECT_EQ(SubtitleTrack::Find(c.view(), 2, 3.5)->entry, 4u);
}

// Bad numbers and damaged files as a player's data folder may hold them: each file at fault is
// named in one log line, its bad entries are taken out of all seven arrays, and a lecture played
// through shows every sound entry, in order (a run of bad entries once hid the rest of the clip).
TEST(SubtitleTrack, BadEntriesAreLoggedOnceAndTheSoundOnesStillShow) {
    // Listed in the order of the seven files, so files[c.file] is the name the log line must
    // carry.
    const SubtitleTrack::Files files{"contents_en.txt",  "time_start.txt",   "time_end.txt",
                                     "anchor_x_min.txt", "anchor_y_min.txt", "anchor_x_max.txt",
                                     "anchor_y_max.txt"};
    const std::vector<std::vector<std::string>> good{
        {"h", "one", "two", "three", "four"},  {"h", "1.0", "2.0", "5.0", "7.0"},
        {"h", "2.0", "3.0", "6.0", "8.0"},     {"h", "0.2", "0.2", "0.2", "0.2"},
        {"h", "0.05", "0.05", "0.05", "0.05"}, {"h", "0.8", "0.8", "0.8", "0.8"},
        {"h", "0.2", "0.2", "0.2", "0.2"}};
    struct BadCase {
        const char* name;
        int file;
        std::vector<std::string> lines;
        std::vector<std::string> shown;
        const char* mention;  // in the one log line; empty: no line at all
    };
    // The same value as 1e308 but in plain digits. It still fits a double, so it reads as a number
    // and fails on the 999 s limit, whereas "1e308" is refused for its exponent.
    const std::string huge = "1" + std::string(308, '0');
    for (const BadCase& c : std::vector<BadCase>{
             {"sound files", 1, good[1], {"one", "two", "three", "four"}, ""},
             {"NaN",
              1,
              {"h", "1.0", "NaN", "5.0", "7.0"},
              {"one", "three", "four"},
              "line 3 is not a decimal number"},
             {"inf",
              2,
              {"h", "2.0", "inf", "6.0", "8.0"},
              {"one", "three", "four"},
              "line 3 is not a decimal number"},
             {"1e308",
              1,
              {"h", "1.0", "1e308", "5.0", "7.0"},
              {"one", "three", "four"},
              "line 3 is not a decimal"},
             {"1 and 308 zeros",
              2,
              {"h", "2.0", "3.0", huge, "8.0"},
              {"one", "two", "four"},
              "line 4 is 999 s or more"},
             {"negative",
              1,
              {"h", "-1", "2.0", "5.0", "7.0"},
              {"two", "three", "four"},
              "line 2 is negative"},
             {"hex",
              3,
              {"h", "0.2", "0x0.1", "0.2", "0.2"},
              {"one", "three", "four"},
              "line 3 is not a decimal"},
             {"anchor off the picture",
              5,
              {"h", "0.8", "1.5", "0.8", "0.8"},
              {"one", "three", "four"},
              "line 3 is outside 0 to 1"},
             {"reversed time window",
              2,
              {"h", "2.0", "1.5", "6.0", "8.0"},
              {"one", "three", "four"},
              "line 3 ends before the entry starts"},
             {"reversed anchors",
              6,
              {"h", "0.2", "0.01", "0.2", "0.2"},
              {"one", "three", "four"},
              "line 3 is below the minimum"},
             {"two bad in a row", 1, {"h", "1.0", "x", "nan", "7.0"}, {"one", "four"}, "2 bad line(s)"},
             {"every line bad", 4, {"h", "-1", "-1", "-1", "-1"}, {}, "4 bad line(s)"},
             {"truncated file", 2, {"h", "2.0", "3"}, {"one", "two"}, "has 3 of the 5 lines"},
             {"truncated text file",
              0,
              {"h", "one", "two", "thr"},
              {"one", "two", "thr"},
              "has 4 of the 5 lines"},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::string>> lines = good;
        lines[static_cast<size_t>(c.file)] = c.lines;
        Clip clip = Clip::Of(lines);
        testsupport::LogCapture log;
        // Gets pointers to the vectors themselves, since entries are taken out in place and the
        // search below must see the shortened arrays.
        SubtitleTrack::DropUnshowable(
            {&clip.contents, &clip.start, &clip.end, &clip.x0, &clip.y0, &clip.x1, &clip.y1}, files);
        if (*c.mention) {
            // Must stop the test when nothing was logged, as the message below reads
            // warnings()[0].
            ASSERT_EQ(log.warnings().size(), 1u);
            EXPECT_EQ(log.CountWith({files[static_cast<size_t>(c.file)], c.mention}), 1u)
                << log.warnings()[0];
        } else {
            EXPECT_TRUE(log.warnings().empty());
        }
        // Played through frame by frame, the way the lecture scene searches.
        std::vector<std::string> shown;
        size_t base = 0;
        // 600 frames at 60 a second are 10 s, past the last end at 8 s. The base follows the entry
        // found: with two bad entries left in place, base 1 would reach no further than entry 3
        // and miss "four".
        for (int frame = 0; frame < 600; ++frame) {
            const double t = frame / 60.0;
            if (t < 1.0) base = 0;
            if (auto m = SubtitleTrack::Find(clip.view(), base, t)) {
                // Offset 0 means the entry found in an earlier frame is still up, so it is noted
                // once and not per frame.
                if (m->offset != 0 || shown.empty()) shown.push_back(clip.contents[m->entry]);
                base = m->entry;
            }
        }
        EXPECT_EQ(shown, c.shown);
        for (size_t k = 1; k < SubtitleTrack::Entries(clip.view()); ++k)
            EXPECT_TRUE(SubtitleTrack::Showable(clip.view(), k)) << k;
    }
}

// A file the reader found missing or empty has been logged by it: no second line, nothing shown.
TEST(SubtitleTrack, AnEmptyFileIsLeftToItsReader) {
    Clip clip = Clip::Standard();
    // Yields three zeros and no header, so no entry has its greatest x. The drop returns 0 and
    // logs nothing, yet at 1.5 s, within entry 1's times, the search must still find nothing.
    clip.x1 = SubtitleTrack::Anchors({});
    testsupport::LogCapture log;
    EXPECT_EQ(SubtitleTrack::DropUnshowable(
                  {&clip.contents, &clip.start, &clip.end, &clip.x0, &clip.y0, &clip.x1, &clip.y1},
                  {"c", "s", "e", "x0", "y0", "x1", "y1"}),
              0u);
    EXPECT_TRUE(log.warnings().empty());
    EXPECT_FALSE(SubtitleTrack::Find(clip.view(), 0, 1.5).has_value());
}

}  // namespace
