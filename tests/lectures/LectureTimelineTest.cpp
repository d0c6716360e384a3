// The lecture clips checked against what they say: the filming tool's timeline of every lesson
// (each control action and event in drive time, each subtitle window, each cut) is read back,
// and every action must fall inside the window of the step that did it, and every subtitle that
// names a control must have that control's action in its window. The subtitle files the build
// wrote must hold the same windows, and every clip must play at the one loudness.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kLessons[] = {"1_1", "1_2", "2_1", "2_2", "2_3", "2_4",
                                "3_1", "3_2", "3_3", "3_4", "3_5", "3_6"};

struct Item {
    double t = 0;
    std::string kind;  // "action", "event", "subtitle", "cut", "end"
    int step = 0;
    std::string what;  // for a subtitle: its text
    std::string lecture;
    int entry = 0;
    double start = 0, end = 0;
};

struct Output {
    int status = -1;
    std::string out;
};

Output Capture(const std::string& cmd) {
    Output r;
    if (FILE* p = ::popen((cmd + " 2>&1").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        r.status = ::pclose(p);
    }
    return r;
}

Output Timeline(const std::string& stage, const std::string& storyboard = {}) {
    std::string cmd = std::string(DS_CLIP_TOOL) + " --data " + DS_DATA_DIR + " --stage " + stage + " --timeline";
    if (!storyboard.empty()) cmd += " --storyboard " + storyboard;
    return Capture(cmd);
}

std::vector<Item> Parse(const std::string& text) {
    std::vector<Item> items;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        Item it;
        if (!(l >> it.t >> it.kind >> it.step)) continue;
        if (it.kind == "subtitle") {
            std::string key;
            l >> key >> it.start >> it.end;
            it.lecture = key.substr(0, key.find('/'));
            it.entry = std::atoi(key.substr(key.find('/') + 1).c_str());
        }
        std::getline(l >> std::ws, it.what);
        items.push_back(it);
    }
    return items;
}

// What a subtitle's English text asks to be seen in its window.
struct Window {
    const Item* subtitle;
    std::vector<const Item*> inside;  // actions and events whose time lies in the window
    std::string gearAtStart = "p";
    bool brakeAtStart = false, accelAtStart = false;
    float wheelAtStart = 0;

    bool Has(const std::string& kind, const std::string& what) const {
        for (const Item* i : inside)
            if (i->kind == kind && i->what == what) return true;
        return false;
    }
    bool HasPrefix(const std::string& kind, const std::string& prefix) const {
        for (const Item* i : inside)
            if (i->kind == kind && i->what.rfind(prefix, 0) == 0) return true;
        return false;
    }
    bool LeverTo(const std::string& g) const {
        for (const Item* i : inside)
            if (i->kind == "action" && i->what.rfind("lever ", 0) == 0 && i->what.substr(i->what.size() - 1) == g)
                return true;
        return false;
    }
};

bool Matches(const std::string& text, const char* pattern) {
    return std::regex_search(text, std::regex(pattern, std::regex::icase));
}

// The faults of one lesson's timeline: each a line naming the step.
std::vector<std::string> Faults(const std::vector<Item>& items) {
    std::vector<std::string> faults;
    std::map<int, const Item*> subtitles;
    for (const Item& i : items)
        if (i.kind == "subtitle") subtitles[i.step] = &i;
    if (subtitles.empty()) faults.push_back("no subtitles at all");
    // Every action inside the window of the step that did it.
    for (const Item& i : items) {
        if (i.kind != "action") continue;
        auto s = subtitles.find(i.step);
        if (s == subtitles.end() || i.t < s->second->start - 1e-6 || i.t > s->second->end + 1e-6) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.3f", i.t);
            faults.push_back("step " + std::to_string(i.step) + ": \"" + i.what + "\" at " + buf +
                             " is outside its subtitle's window");
        }
    }
    // The state at each window's start, and what happens inside it.
    std::vector<Window> windows;
    for (const auto& [step, sub] : subtitles) {
        Window w{sub, {}, "p", false, false, 0};
        for (const Item& i : items) {
            if (i.t < sub->start - 1e-6) {
                if (i.kind != "action" && i.kind != "event") continue;
                if (i.what == "brake down") w.brakeAtStart = true;
                if (i.what == "brake up") w.brakeAtStart = false;
                if (i.what == "accel down") w.accelAtStart = true;
                if (i.what == "accel up") w.accelAtStart = false;
                if (i.what.rfind("lever ", 0) == 0) w.gearAtStart = i.what.substr(i.what.size() - 1);
                if (i.what.rfind("wheel still ", 0) == 0) w.wheelAtStart = std::stof(i.what.substr(12));
                if (i.what == "wheel centre") w.wheelAtStart = 0;
            } else if (i.t <= sub->end + 1e-6 && (i.kind == "action" || i.kind == "event")) {
                w.inside.push_back(&i);
            }
        }
        windows.push_back(w);
    }
    double previousStart = -1;
    for (const Window& w : windows) {
        const std::string text = w.subtitle->what;
        const std::string where = "step " + std::to_string(w.subtitle->step) + " (" + w.subtitle->lecture + "/" +
                                  std::to_string(w.subtitle->entry) + " \"" + text + "\"): ";
        auto need = [&](bool ok, const std::string& what) {
            if (!ok) faults.push_back(where + what);
        };
        // Gear letters: "in D" and "from P" name the gear the car is in; any other names a shift.
        const std::regex letter("(^|[^A-Za-z])([PRND])(?![A-Za-z])");
        for (auto m = std::sregex_iterator(text.begin(), text.end(), letter); m != std::sregex_iterator(); ++m) {
            const std::string g(1, static_cast<char>(std::tolower((*m)[2].str()[0])));
            const std::string before = text.substr(0, static_cast<size_t>(m->position(2)));
            const bool state = std::regex_search(before, std::regex("\\b(in|from)\\s*$", std::regex::icase));
            if (state)
                need(w.gearAtStart == g || w.LeverTo(g), "the car is never in " + (*m)[2].str() + " here");
            else
                need(w.LeverTo(g), "no shift into " + (*m)[2].str() + " in its window");
        }
        // The pedals: held, pressed or lifted as the text says.
        std::string brakeText = std::regex_replace(text, std::regex("ready to brake", std::regex::icase), "");
        if (Matches(brakeText, "brak")) {
            if (Matches(brakeText, "press the brake|brake to a stop|stop with the brake"))
                need(w.Has("action", "brake down"), "no brake press in its window");
            else
                need(w.brakeAtStart || w.Has("action", "brake down"), "the brake is not held in its window");
        }
        if (Matches(text, "lift off the accelerator"))
            need(w.Has("action", "accel up"), "the accelerator is not lifted in its window");
        else if (Matches(text, "accelerator|right pedal"))
            need(w.Has("action", "accel down"), "no accelerator press in its window");
        // Creeping is moving with no pedal down.
        // Creeping is moving with no pedal down: the accelerator never, the brake at most lifted.
        if (Matches(text, "creep")) {
            bool brakeEnd = w.brakeAtStart;
            for (const Item* i : w.inside) {
                if (i->what == "brake down") brakeEnd = true;
                if (i->what == "brake up") brakeEnd = false;
            }
            const bool pedal = w.accelAtStart || w.Has("action", "accel down") || w.Has("action", "brake down") ||
                               brakeEnd;
            need(!pedal, "a pedal is down while it speaks of creeping");
        }
        // The wheel: each way it names, a return where it says straighten, none where it says
        // keep it straight.
        const std::regex turn("(turn|steer)\\w*\\s+(the wheel\\s+)?(\\w+\\s+)?(left|right)(\\s+and\\s+then\\s+(left|right))?",
                              std::regex::icase);
        bool named = false;
        for (auto m = std::sregex_iterator(text.begin(), text.end(), turn); m != std::sregex_iterator(); ++m) {
            named = true;
            for (int g : {4, 6}) {
                if (!(*m)[g].matched) continue;
                std::string way = (*m)[g].str();
                for (char& c : way) c = static_cast<char>(std::tolower(c));
                need(w.Has("action", "wheel " + way), "the wheel never turns " + way + " in its window");
            }
        }
        if (Matches(text, "keep the wheel straight")) {
            named = true;
            need(w.wheelAtStart == 0 && !w.HasPrefix("action", "wheel"), "the wheel does not stay straight");
        } else if (Matches(text, "straighten|wheel come back")) {
            named = true;
            need(w.Has("action", "wheel centre") || w.Has("event", "wheel still 0.0") || w.Has("event", "wheel still -0.0"),
                 "the wheel never comes back to the centre in its window");
        }
        if (!named && Matches(text, "wheel|steer") && !Matches(text, "steady"))
            need(w.HasPrefix("action", "wheel"), "the wheel does not move in its window");
        // What the car and the course do.
        if (Matches(text, "(^|[^a ])\\bstop\\b|brake to a stop|stands still"))
            need(w.Has("event", "stops"), "the car does not stop in its window");
        // Never before the clear; where the clear comes with the shift into P that ends a hold,
        // the words may follow in the next step.
        if (Matches(text, "stage clear|stage is clear|circuit is complete")) {
            const double from = previousStart < 0 ? w.subtitle->start : previousStart;
            bool cleared = false;
            for (const Item& i : items)
                if (i.kind == "event" && i.what == "stage cleared" && i.t >= from - 1e-6 &&
                    i.t <= w.subtitle->end + 1e-6)
                    cleared = true;
            need(cleared, "the stage is not cleared in its window");
        }
        previousStart = w.subtitle->start;
        if (Matches(text, "wait for the countdown|countdown ends"))
            need(w.Has("event", "countdown ends"), "the countdown does not end in its window");
    }
    return faults;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

std::vector<double> Column(const std::string& lecture, const std::string& column) {
    std::ifstream in(fs::path(DS_DATA_DIR) / "Subtitle" / "Box" / ("Box_" + lecture) /
                     ("box_" + lecture + "_" + column + ".txt"));
    std::vector<double> v;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) v.push_back(std::atof(line.c_str()));
    return v;
}

void CheckLesson(const char* stage) {
    {
        const Output run = Timeline(stage);
        ASSERT_EQ(run.status, 0) << run.out;
        const auto items = Parse(run.out);
        EXPECT_EQ(Join(Faults(items)), "") << run.out;
        // The timing files the lecture reads are the windows of the same drive, cut where the
        // timeline cuts; a cut never falls inside a window.
        std::map<std::string, double> cut;
        for (const Item& i : items)
            if (i.kind == "cut") cut[i.what] = i.t;
        for (const Item& i : items) {
            if (i.kind != "subtitle") continue;
            ASSERT_TRUE(cut.count(i.lecture)) << i.lecture;
            const auto starts = Column(i.lecture, "time_start");
            const auto ends = Column(i.lecture, "time_end");
            ASSERT_GE(starts.size(), static_cast<size_t>(i.entry)) << i.lecture;
            ASSERT_GE(ends.size(), static_cast<size_t>(i.entry)) << i.lecture;
            EXPECT_NEAR(starts[static_cast<size_t>(i.entry - 1)], i.start - cut[i.lecture], 0.002) << i.what;
            EXPECT_NEAR(ends[static_cast<size_t>(i.entry - 1)], i.end - cut[i.lecture], 0.002) << i.what;
            for (const auto& [lecture, t] : cut)
                EXPECT_FALSE(t > i.start && t < i.end) << "the cut to " << lecture << " falls inside " << i.what;
        }
    }
}

TEST(LectureTimeline, EveryLessonShowsEachMoveWhileItsSubtitleIsUp) {
    for (const char* stage : kLessons) {
        SCOPED_TRACE(stage);
        CheckLesson(stage);
    }
}

// The wheel's arc shows the turns a viewer can see and no others: a subtitle that names the way
// to turn has the arc that way in its window, and the arc never blinks with the small
// corrections of a car holding its curve (each time it comes, goes or changes way, it stays so
// long enough to be seen).
TEST(LectureTimeline, TheWheelArcShowsTheTurnsAndNotTheCorrections) {
    constexpr double kSeenSec = 0.25;
    size_t arcsSeen = 0;
    const std::regex turn("(turn|steer)\\w*\\s+(the wheel\\s+)?(\\w+\\s+)?(left|right)", std::regex::icase);
    for (const char* stage : kLessons) {
        SCOPED_TRACE(stage);
        const Output run = Timeline(stage);
        ASSERT_EQ(run.status, 0) << run.out;
        const auto items = Parse(run.out);
        std::vector<const Item*> arcs;
        for (const Item& i : items)
            if (i.kind == "event" && i.what.rfind("arc ", 0) == 0) arcs.push_back(&i);
        arcsSeen += arcs.size();
        for (size_t k = 0; k + 1 < arcs.size(); ++k)
            EXPECT_GE(arcs[k + 1]->t - arcs[k]->t, kSeenSec - 1e-6)
                << "\"" << arcs[k]->what << "\" at " << arcs[k]->t << " lasts until " << arcs[k + 1]->t;
        for (const Item& sub : items) {
            std::smatch m;
            if (sub.kind != "subtitle" || !std::regex_search(sub.what, m, turn)) continue;
            std::string way = m[4].str();
            for (char& c : way) c = static_cast<char>(std::tolower(c));
            bool shown = false;
            for (const Item* a : arcs)
                shown = shown || (a->what == "arc " + way && a->t >= sub.start - 1e-6 && a->t <= sub.end + 1e-6);
            EXPECT_TRUE(shown) << sub.lecture << "/" << sub.entry << " \"" << sub.what << "\" never shows the arc " << way;
        }
    }
    EXPECT_GT(arcsSeen, 0u);
}

// A subtitle that says to let the wheel come back (and names no turn) never shows it turned
// further away first: a drive that stops in a bend keeps its wheel in the bend, so the next
// one need not turn it back in. Forward drives; a reversing manoeuvre keeps to the path
// follower, which places the car in its bay.
TEST(LectureTimeline, AWheelToBeStraightenedIsNeverTurnedFurtherFirst) {
    constexpr float kToleranceDeg = 3.0f;
    for (const char* stage : kLessons) {
        SCOPED_TRACE(stage);
        const Output run = Timeline(stage);
        ASSERT_EQ(run.status, 0) << run.out;
        const auto items = Parse(run.out);
        for (const Item& sub : items) {
            if (sub.kind != "subtitle" || !Matches(sub.what, "straighten|wheel come back") ||
                Matches(sub.what, "turn|steer"))
                continue;
            float atStart = 0, furthest = 0;
            bool forward = false;
            for (const Item& i : items) {
                const bool still = i.kind == "event" && i.what.rfind("wheel still ", 0) == 0;
                if (i.t < sub.start - 1e-6) {
                    if (still) atStart = std::stof(i.what.substr(12));
                    if (i.what == "wheel centre") atStart = 0;
                } else if (i.t <= sub.end + 1e-6) {
                    if (still) furthest = std::max(furthest, std::abs(std::stof(i.what.substr(12))) - std::abs(atStart));
                    forward = forward || i.what == "moves forward";
                }
            }
            if (!forward) continue;
            EXPECT_LE(furthest, kToleranceDeg) << sub.lecture << "/" << sub.entry << " \"" << sub.what
                                               << "\": the wheel turns " << furthest << " degrees further from "
                                               << atStart << " before it comes back";
        }
    }
}

// The storyboards that are wrong in the ways a lesson goes wrong: a shift done in the step
// before the one that speaks of it, an accelerator pressed under a subtitle about creeping.
TEST(LectureTimeline, AStoryboardWithAMoveOutOfItsStepFails) {
    struct Case {
        const char* file;
        const char* fault;
    };
    for (const Case& c : {Case{"1_1_shift_in_the_step_before.json", "step 5 (1_1_2/1 "},
                          Case{"1_1_accelerator_while_creeping.json", "a pedal is down while it speaks of creeping"}}) {
        SCOPED_TRACE(c.file);
        const Output run = Timeline("1_1", std::string(DS_LECTURE_FIXTURES) + "/" + c.file);
        ASSERT_EQ(run.status, 0) << run.out;
        const std::string faults = Join(Faults(Parse(run.out)));
        EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    }
}

// A storyboard the lever's rules refuse, or one that takes a subtitle away before it can be
// read, is a fault of the storyboard: the filming stops and says why.
TEST(LectureTimeline, AStoryboardTheGameOrTheReaderCannotFollowStopsTheFilming) {
    struct Case {
        const char* file;
        const char* why;
    };
    for (const Case& c : {Case{"1_1_reverse_without_brake.json", "the lever does not take r from p without the brake"},
                          Case{"1_1_after_shorter_than_reading.json", "\"after\" 2.00 s is shorter than the 5.13 s its english text needs"}}) {
        SCOPED_TRACE(c.file);
        const Output run = Timeline("1_1", std::string(DS_LECTURE_FIXTURES) + "/" + c.file);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.out.find(c.why), std::string::npos) << run.out;
    }
}

TEST(LectureLoudness, EveryClipOfBothWheelSidesPlaysAtOneLoudness) {
    int clips = 0;
    for (const char* side : {"", "right"}) {
        const fs::path dir = fs::path(DS_DATA_DIR) / "video" / side;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().extension() != ".mp4") continue;
            ++clips;
            const Output run = Capture(std::string(DS_FFMPEG) + " -hide_banner -nostats -nostdin -i '" + e.path().string() +
                                    "' -vn -af ebur128=peak=true -f null -");
            // The meter's summary, after its running values.
            const size_t at = run.out.rfind("Summary:");
            ASSERT_NE(at, std::string::npos) << run.out;
            const std::string summary = run.out.substr(at);
            std::smatch i, tp;
            const bool got = std::regex_search(summary, i, std::regex("I:\\s+(-?[0-9.]+) LUFS")) &&
                             std::regex_search(summary, tp, std::regex("Peak:\\s+(-?[0-9.]+) dBFS"));
            ASSERT_TRUE(got) << run.out;
            const double lufs = std::stod(i[1].str()), peak = std::stod(tp[1].str());
            std::printf("%-6s %-12s %6.1f LUFS  true peak %5.1f dBTP\n", side[0] ? side : "left",
                        e.path().filename().string().c_str(), lufs, peak);
            EXPECT_NEAR(lufs, -16.0, 1.0) << e.path();
            EXPECT_LE(peak, -1.0) << e.path();
        }
    }
    EXPECT_EQ(clips, 2 * 24);
}

}  // namespace
