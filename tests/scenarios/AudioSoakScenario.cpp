// A soak of the lesson flow with real sound: the program in a window (offscreen driver) plays
// through SDL's disk audio driver, which writes the mixed output (float stereo, 44100 Hz) to a
// file. Lecture -> drive (the autopilot) -> clear -> selection -> lecture, round after round, in
// Japanese, on the wall clock as a player has it. The program's log marks each scene; the size
// of the sound file at that moment says where in the sound the scene starts. Every lecture, drive
// and menu must be heard from start to end, and the mix must never reach the ceiling.
//
// A second run adds what a player's desktop brings: the window losing focus, hidden and
// minimised (alone and interleaved), the lecture paused and played again, sound switched off and
// on in the options, Home tapped at an arbitrary moment, English. While the game is paused the
// device writes silence: the log's "paused" and "resumed" lines mark those stretches, which are
// not listened to.
//
// The first test runs two rounds, the second about one. By hand, for a longer soak:
//   DS_SOAK_ROUNDS=20 DS_SOAK_KEEP=1 build/tests/test_scenarios --gtest_filter='AudioSoak.*'
// (DS_SOAK_KEEP keeps the sound file and the scene marks in the temp folder it names.) In a real
// window under Xvfb: DS_SOAK_VIDEO=x11 xvfb-run -a build/tests/test_scenarios ...
// (DS_SOAK_LANGUAGE=english plays the first test in English.)

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
// Below this a block counts as silence (-60 dBFS): the quietest sound a scene plays is far above.
constexpr float kSilent = 0.001f;
// A scene that should sound may be quiet this long (its first moments excepted).
constexpr double kMaxSilenceSec = 1.5;
// The lecture's decoder opens and the drive's engine starts within this.
constexpr double kSettleSec = 1.0;

// A stretch while the game was paused: the device writes silence then.
const std::string kPausedMark = "(paused)";

struct Mark {
    long frame;
    std::string scene;
};

double Db(float peak) {
    return peak > 0 ? 20.0 * std::log10(peak) : -999.0;
}

struct AudioSoak : ::testing::Test {
    std::filesystem::path dir;
    bool keep = std::getenv("DS_SOAK_KEEP") != nullptr;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("ds_soak_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        if (keep || HasFailure())
            std::printf("soak files kept in %s\n", dir.c_str());
        else
            std::filesystem::remove_all(dir);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    static long FramesIn(const std::string& file) {
        struct stat st{};
        return ::stat(file.c_str(), &st) == 0 ? static_cast<long>(st.st_size / 8) : 0;
    }

    // Runs the program, marking where each scene begins in the written sound.
    std::vector<Mark> Play(const std::string& args, double seconds, const std::string& script,
                           const std::string& language = "japanese") {
        std::ofstream(Path("prefs.json")) << R"({"language":")" << language
                                          << R"(","first_start":"false","first_lecture":"false","gdpr_consent":"agree"})";
        std::ofstream(Path("script.json")) << script;
        const std::string sound = Path("out.raw");
        const char* video = std::getenv("DS_SOAK_VIDEO");
        const std::string cmd = std::string("SDL_VIDEODRIVER=") + (video && *video ? video : "offscreen") +
                                " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + sound + " " +
                                DS_GAME_BINARY + " --data " + DS_DATA_DIR + " --prefs " + Path("prefs.json") +
                                " --size 1280x524 --script " + Path("script.json") + " --seconds " +
                                std::to_string(seconds) + " " + args + " 2>&1";
        std::vector<Mark> marks;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return marks;
        char line[4096];
        const std::string tag = "scene loaded: ";
        std::ofstream log(Path("log.txt"));
        std::string scene;
        while (std::fgets(line, sizeof line, p)) {
            std::string s(line);
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
            log << FramesIn(sound) << " " << s << "\n";
            if (auto at = s.find(tag); at != std::string::npos) {
                scene = s.substr(at + tag.size());
                marks.push_back({FramesIn(sound), scene});
            } else if (s == "paused") {
                marks.push_back({FramesIn(sound), kPausedMark});
            } else if (s == "resumed" && !scene.empty()) {
                marks.push_back({FramesIn(sound), scene});
            }
        }
        const int st = pclose(p);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "the program failed; see " << Path("log.txt");
        marks.push_back({FramesIn(sound), "end"});
        return marks;
    }

    std::vector<float> ReadSound() const {
        std::ifstream in(Path("out.raw"), std::ios::binary);
        std::vector<float> s;
        float v[512];
        while (in.read(reinterpret_cast<char*>(v), sizeof v) || in.gcount() > 0) {
            s.insert(s.end(), v, v + in.gcount() / static_cast<std::streamsize>(sizeof(float)));
            if (!in) break;
        }
        return s;
    }

    struct Segment {
        std::string scene;
        double startSec, endSec;
        float peak;
        double longestSilenceSec;
        double silenceAtSec;
    };
    // Per scene: its loudest sample and its longest stretch of silence after it has settled.
    static std::vector<Segment> Segments(const std::vector<float>& sound, const std::vector<Mark>& marks) {
        const long frames = static_cast<long>(sound.size() / 2);
        constexpr long kBlock = kRate / 10;
        std::vector<Segment> out;
        for (size_t i = 0; i + 1 < marks.size(); ++i) {
            const long a = std::min(marks[i].frame, frames), b = std::min(marks[i + 1].frame, frames);
            Segment seg{marks[i].scene, double(a) / kRate, double(b) / kRate, 0, 0, -1};
            long quietFrom = -1;
            for (long f = a; f < b; f += kBlock) {
                float blockPeak = 0;
                for (long k = f; k < std::min(b, f + kBlock); ++k)
                    blockPeak = std::max({blockPeak, std::abs(sound[2 * k]), std::abs(sound[2 * k + 1])});
                seg.peak = std::max(seg.peak, blockPeak);
                if (f < a + static_cast<long>(kSettleSec * kRate)) continue;
                if (blockPeak < kSilent) {
                    if (quietFrom < 0) quietFrom = f;
                    const double len = double(std::min(b, f + kBlock) - quietFrom) / kRate;
                    if (len > seg.longestSilenceSec) {
                        seg.longestSilenceSec = len;
                        seg.silenceAtSec = double(quietFrom) / kRate;
                    }
                } else {
                    quietFrom = -1;
                }
            }
            out.push_back(seg);
        }
        return out;
    }
};

// Taps the lessons on the selection screen once a second (a tap on a screen without them is
// ignored), so each round picks the next lesson as soon as the selection screen is up.
std::string LessonTaps(double seconds, const std::vector<std::string>& lessons) {
    nlohmann::json events = nlohmann::json::array();
    for (int s = 2; s < static_cast<int>(seconds); ++s)
        events.push_back({{"t", s + 0.5}, {"tap", "ClickStage" + lessons[static_cast<size_t>(s) % lessons.size()]}});
    return events.dump();
}

TEST_F(AudioSoak, EveryLectureAndDriveIsHeardRoundAfterRound) {
    const char* env = std::getenv("DS_SOAK_ROUNDS");
    const int rounds = std::max(1, env ? std::atoi(env) : 2);
    // A round of 2-3 is about 65 s: a 45 s lecture (each text stays up until it can be read), the
    // drive, the clear; the longer soak's other lessons take up to about 90 s.
    const double seconds = (rounds > 2 ? 90.0 : 80.0) * rounds;
    const std::vector<std::string> lessons =
        rounds > 2 ? std::vector<std::string>{"2_3", "2_4", "1_1", "3_4"} : std::vector<std::string>{"2_3"};
    const char* language = std::getenv("DS_SOAK_LANGUAGE");
    const std::vector<Mark> marks = Play("--scene PlayVideo --stage 2_3 --autopilot", seconds,
                                         LessonTaps(seconds, lessons), language && *language ? language : "japanese");
    const std::vector<float> sound = ReadSound();
    ASSERT_GT(sound.size(), size_t{kRate * 2 * 10}) << "the disk driver wrote no sound";

    int lectures = 0, drives = 0;
    for (const Segment& s : Segments(sound, marks)) {
        const bool sounds = s.scene == "PlayVideo" || s.scene == "PlayCar" || s.scene == "MainMenu";
        std::printf("%-12s %7.2f-%7.2f s  peak %6.1f dBFS  longest silence %.1f s\n", s.scene.c_str(), s.startSec,
                    s.endSec, Db(s.peak), s.longestSilenceSec);
        EXPECT_LT(Db(s.peak), -1.0) << s.scene << " at " << s.startSec << " s";
        if (!sounds || s.endSec - s.startSec < kSettleSec + kMaxSilenceSec) continue;
        lectures += s.scene == "PlayVideo";
        drives += s.scene == "PlayCar";
        EXPECT_LE(s.longestSilenceSec, kMaxSilenceSec)
            << s.scene << " (from " << s.startSec << " s) is silent from " << s.silenceAtSec << " s";
    }
    EXPECT_GE(lectures, rounds);
    EXPECT_GE(drives, rounds);
}

// The player's desktop at awkward moments, in English: window events every few seconds, the
// lecture paused and played again, sound off and on in the options on every visit of the main
// menu, Home tapped now and then (whatever it cuts short). Every scene that should sound is heard
// whenever the game is not paused.
TEST_F(AudioSoak, HeardThroughWindowEventsPausesSoundTogglesAndMenus) {
    const char* env = std::getenv("DS_SOAK_ROUNDS");
    const int rounds = std::max(1, env ? std::atoi(env) : 1);
    const double seconds = 95.0 * rounds + 10;
    const std::vector<std::string> lessons = {"2_3", "1_1", "2_4", "1_2"};
    nlohmann::json events = nlohmann::json::array();
    const char* sequences[][4] = {{"focus-lost", "focus-gained", nullptr, nullptr},
                                  {"hidden", "shown", nullptr, nullptr},
                                  {"minimized", "restored", nullptr, nullptr},
                                  {"focus-lost", "minimized", "focus-gained", "restored"}};
    for (int s = 2; s < static_cast<int>(seconds); ++s) {
        const double t = s;
        const std::string lesson = lessons[static_cast<size_t>(s / 90) % lessons.size()];
        events.push_back({{"t", t + 0.5}, {"tap", "ClickStage" + lesson}});
        // The main menu: options, sound off and at once on again, back, start.
        events.push_back({{"t", t + 0.05}, {"tap", "PerformOption"}});
        events.push_back({{"t", t + 0.2}, {"tap", "ClickSoundOff"}});
        events.push_back({{"t", t + 0.3}, {"tap", "ClickSoundOn"}});
        events.push_back({{"t", t + 0.45}, {"tap", "ClickOptionOk"}});
        events.push_back({{"t", t + 0.7}, {"tap", "PerformGameStart"}});
        if (s % 7 == 3) {
            double at = t + 0.8;
            for (const char* e : sequences[(s / 7) % 4]) {
                if (!e) break;
                events.push_back({{"t", at}, {"window", e}});
                at += 0.15;
            }
        }
        if (s % 17 == 5) {
            events.push_back({{"t", t + 0.6}, {"tap", "ClickTransparency"}});
            events.push_back({{"t", t + 0.9}, {"tap", "ClickPlay"}});
        }
        if (s % 150 == 60) events.push_back({{"t", t + 0.85}, {"tap", "ClickHomeButton"}});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const nlohmann::json& a, const nlohmann::json& b) { return a["t"] < b["t"]; });
    const std::vector<Mark> marks =
        Play("--scene PlayVideo --stage 2_3 --autopilot", seconds, events.dump(), "english");
    const std::vector<float> sound = ReadSound();
    ASSERT_GT(sound.size(), size_t{kRate * 2 * 10}) << "the disk driver wrote no sound";

    int heard = 0, pauses = 0;
    for (const Segment& s : Segments(sound, marks)) {
        std::printf("%-12s %7.2f-%7.2f s  peak %6.1f dBFS  longest silence %.1f s\n", s.scene.c_str(), s.startSec,
                    s.endSec, Db(s.peak), s.longestSilenceSec);
        pauses += s.scene == kPausedMark;
        const bool sounds = s.scene == "PlayVideo" || s.scene == "PlayCar" || s.scene == "MainMenu";
        if (!sounds || s.endSec - s.startSec < kSettleSec + kMaxSilenceSec) continue;
        ++heard;
        EXPECT_LT(Db(s.peak), -1.0) << s.scene << " at " << s.startSec << " s";
        EXPECT_LE(s.longestSilenceSec, kMaxSilenceSec)
            << s.scene << " (from " << s.startSec << " s) is silent from " << s.silenceAtSec << " s";
    }
    EXPECT_GE(pauses, 3) << "the window events paused the game";
    EXPECT_GE(heard, 2 * rounds);
}

}  // namespace
