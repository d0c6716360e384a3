// Films the lecture clips of one lesson from its storyboard (data/storyboards/<stage>.json): the
// driving scene, headless on the simulated clock, with each step's actions done through the real
// controls while that step's subtitle is up. Every frame is drawn offscreen, marked up (the
// target, the way the car goes, the wheel while it turns, the lever as it changes, the pedals
// while held) and piped to the ffmpeg tool; the scene's own sounds are laid over a soft music
// bed and every clip is brought to one loudness. The clips are cut between steps, where the
// storyboard's lecture changes. The subtitle timing and box files are written from the same
// run, so what is said and what is done cannot drift apart.
//
//   make_lecture_clips --data DIR --stage 1_1 (--out DIR | --timeline) [--side left|right]
//       [--storyboard FILE] [--subtitles DIR] [--size 1280x524] [--fps 30] [--ffmpeg PATH]
//
// --timeline drives the lesson without pictures and prints, in drive time, every subtitle
// window, clip cut, control action and event; the tests check it. --subtitles writes the timing
// and anchor files of the lesson's clips into DIR/Subtitle/Box.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSession.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/CarMotion/SteeringWheel.h"
#include "game/StageGame/Course.h"
#include "tools/lectureclips/Storyboard.h"
#include "tools/lectureclips/StoryboardDriver.h"

namespace fs = std::filesystem;
using engine::Color;
using engine::Vec2;
using lectureclips::Action;
using lectureclips::Step;
using lectureclips::Storyboard;

namespace {

// The lessons and how many clips each has, in playing order.
struct Lesson {
    const char* stage;
    int clips;
};
constexpr std::array<Lesson, 12> kLessons{{{"1_1", 2},
                                           {"1_2", 3},
                                           {"2_1", 1},
                                           {"2_2", 1},
                                           {"2_3", 1},
                                           {"2_4", 1},
                                           {"3_1", 3},
                                           {"3_2", 2},
                                           {"3_3", 3},
                                           {"3_4", 1},
                                           {"3_5", 3},
                                           {"3_6", 3}}};

// A step: its subtitle comes up, the first action follows a moment later, and after the
// reading time it goes; a short gap separates it from the next.
constexpr double kSubtitleInSec = 0.1;
constexpr double kLeadSec = 0.6;
constexpr double kGapSec = 0.2;
// Where the box stands, as fractions of the picture: below the car between the controls, or
// above it under the lesson badge (where the bottom is busy).
constexpr std::array<double, 4> kBottomBox{0.25, 0.03, 0.73, 0.21};
constexpr std::array<double, 4> kTopBox{0.25, 0.74, 0.73, 0.92};
// The wheel's arc shows a turn a viewer can see: the wheel's own angle changed by at least this
// many degrees over the last span. The path follower's small corrections back and forth while
// the car holds a curve stay below it, so a wheel held steady is not drawn as turning.
constexpr double kWheelArcSpanSec = 0.3;
constexpr float kWheelArcMinDeg = 12.0f;
// The loudness every clip is brought to (EBU R128).
// The true-peak target leaves room for the AAC encoder, whose output peaks up to about a
// decibel above what it was given.
constexpr const char* kLoudnorm = "loudnorm=I=-16:TP=-2.5:LRA=11";

struct Options {
    std::string data;
    std::string out;
    std::string stage;
    std::string side = "left";
    std::string storyboard;
    std::string subtitles;
    std::string ffmpeg = "ffmpeg";
    int width = 1280;
    int height = 524;
    int fps = 30;
    bool timeline = false;
};

[[noreturn]] void Usage(const std::string& why) {
    std::cerr << "make_lecture_clips: " << why
              << "\nusage: make_lecture_clips --data DIR --stage ID (--out DIR | --timeline) [--side left|right] "
                 "[--storyboard FILE] [--subtitles DIR] [--size WxH] [--fps N] [--ffmpeg PATH]\n";
    std::exit(2);
}

Options ParseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--data") {
            o.data = value();
        } else if (a == "--out") {
            o.out = value();
        } else if (a == "--stage") {
            o.stage = value();
        } else if (a == "--side") {
            o.side = value();
            if (o.side != "left" && o.side != "right") Usage("--side is left or right");
        } else if (a == "--storyboard") {
            o.storyboard = value();
        } else if (a == "--subtitles") {
            o.subtitles = value();
        } else if (a == "--ffmpeg") {
            o.ffmpeg = value();
        } else if (a == "--fps") {
            o.fps = std::atoi(value().c_str());
        } else if (a == "--size") {
            const std::string v = value();
            if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2) Usage("bad --size " + v);
        } else if (a == "--timeline") {
            o.timeline = true;
        } else {
            Usage("unknown argument " + a);
        }
    }
    if (o.data.empty() || o.stage.empty() || (o.out.empty() && !o.timeline))
        Usage("--data, --stage and --out or --timeline");
    if (o.fps < 10 || o.fps > 60 || o.width < 320 || o.height < 200 || o.width > 3840 || o.height > 2160 ||
        o.width % 2 || o.height % 2)
        Usage("size or rate out of range");
    return o;
}

int ClipCount(const std::string& stage) {
    for (const Lesson& l : kLessons)
        if (stage == l.stage) return l.clips;
    Usage("no lesson " + stage);
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool Run(const std::string& cmd) {
    const int rc = std::system(cmd.c_str());
    return rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

std::string Capture(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// A subtitle line as the lecture shows it: quotes at either end gone, backslash-n a line break.
std::string Shown(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    size_t a = 0, b = line.size();
    while (a < b && line[a] == '"') ++a;
    while (b > a && line[b - 1] == '"') --b;
    line = line.substr(a, b - a);
    for (size_t p; (p = line.find("\\n")) != std::string::npos;) line.replace(p, 2, "\n");
    return line;
}

// The texts of a step's subtitle: the English one (for the timeline) and the longest reading
// time among all languages, which the step must leave on screen.
struct StepText {
    std::string english;
    double readSec = 0;
    std::string readLanguage;
};

std::optional<StepText> TextOf(const std::string& data, const Step& step, std::string& error) {
    const fs::path dir = fs::path(data) / "Subtitle" / "Cotents" / ("Contents_" + step.lecture);
    StepText out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        const std::string prefix = "contents_" + step.lecture + "_";
        if (name.rfind(prefix, 0) != 0 || e.path().extension() != ".txt") continue;
        const std::string language = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        std::ifstream in(e.path());
        std::string line;
        for (int i = 0; i <= step.entry && std::getline(in, line); ++i) {
            if (i < step.entry) continue;
            const std::string text = Shown(line);
            const double sec = lectureclips::ReadingSeconds(text);
            if (sec > out.readSec) {
                out.readSec = sec;
                out.readLanguage = language;
            }
            if (language == "english") out.english = text;
        }
    }
    if (ec || out.english.empty()) {
        error = "no English text for entry " + std::to_string(step.entry) + " in " + dir.string();
        return std::nullopt;
    }
    return out;
}

// ---- what the drive does, frame by frame, as the game's own state shows it ----

struct Sample {
    std::string gear;
    float speed = 0;
    float wheel = 0;  // the wheel's own angle, degrees clockwise
    bool accel = false, brake = false, countdown = false, countdownEnd = false, first = false, clear = false;
};

// The timeline's lines: "<drive time> <kind> <step> <what>". Actions are the controls' changes;
// events are what the car and the course do.
struct Observer {
    int wheelDir = 0;
    std::vector<std::string> lines;

    static std::string Time(double t) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%8.3f", t);
        return buf;
    }
    void Line(double t, const char* kind, int step, const std::string& what) {
        lines.push_back(Time(t) + " " + kind + " " + std::to_string(step) + " " + what);
    }
    void Compare(double t, int step, const Sample& a, const Sample& b) {
        if (a.brake != b.brake) Line(t, "action", step, b.brake ? "brake down" : "brake up");
        if (a.accel != b.accel) Line(t, "action", step, b.accel ? "accel down" : "accel up");
        if (a.gear != b.gear) Line(t, "action", step, "lever " + a.gear + " " + b.gear);
        const float d = b.wheel - a.wheel;
        const int dir = d > 0.01f ? 1 : (d < -0.01f ? -1 : 0);
        char deg[32];
        std::snprintf(deg, sizeof deg, "%.1f", b.wheel * 45.0f / 520.0f);
        if (dir != 0 && dir != wheelDir) Line(t, "action", step, dir > 0 ? "wheel right" : "wheel left");
        if (dir == 0 && wheelDir != 0) Line(t, "event", step, std::string("wheel still ") + deg);
        // Within a degree of the wheel is centred: a finger lets go there.
        if (std::abs(b.wheel) < 1.0f && std::abs(a.wheel) >= 1.0f) Line(t, "action", step, "wheel centre");
        wheelDir = dir;
        if ((a.speed == 0) != (b.speed == 0))
            Line(t, "event", step, b.speed == 0 ? "stops" : (b.speed > 0 ? "moves forward" : "moves back"));
        if (a.countdown != b.countdown) Line(t, "event", step, b.countdown ? "countdown starts" : "countdown stops");
        if (a.countdownEnd != b.countdownEnd && b.countdownEnd) Line(t, "event", step, "countdown ends");
        if (a.first != b.first && b.first) Line(t, "event", step, "first target reached");
        if (a.clear != b.clear && b.clear) Line(t, "event", step, "stage cleared");
    }
};

// ---- mark-up drawn over each frame ----

struct Overlay {
    game::Course course;
    std::string stage;
    int clipIndex = 0;
    int clipCount = 1;
    std::string lastGear = "p";
    double gearChangedAt = -10;
    engine::Scene* scene = nullptr;
    // The way the wheel is turning this moment: 1 clockwise, -1 counter-clockwise, 0 still.
    int wheelTurning = 0;

    static std::array<Vec2, 4> ToScreen(const std::array<Vec2, 4>& world) {
        std::array<Vec2, 4> s{};
        const engine::Camera* cam = engine::Camera::main();
        for (size_t i = 0; i < 4; ++i)
            s[i] = cam ? cam->WorldToScreenPoint({world[i].x, world[i].y, 0}) : world[i];
        return s;
    }
    static void Outline(engine::Renderer& r, const std::array<Vec2, 4>& q, float w, Color c) {
        r.DrawPolyline({q[0], q[1], q[2], q[3], q[0]}, w, c);
    }
    engine::SceneObject* Find(const std::string& path) const {
        return scene ? scene->manager().FindObject(path) : nullptr;
    }
    std::array<Vec2, 4> UiCorners(const std::string& path) const {
        std::array<Vec2, 4> c{};
        if (engine::SceneObject* o = Find(path))
            if (auto* rt = o->GetComponent<engine::RectTransform>()) rt->GetWorldCorners(c);
        return c;
    }
    static void Arrow(engine::Renderer& r, Vec2 from, Vec2 to, float w, Color c) {
        const Vec2 d = to - from;
        const float len = d.Length();
        if (len < 1) return;
        const Vec2 u = d / len, n{-u.y, u.x};
        const float head = std::min(len * 0.5f, w * 3.2f);
        r.DrawPolyline({from, to - u * (head * 0.6f)}, w, c);
        r.DrawQuad({to - u * head + n * head * 0.7f, to, to, to - u * head - n * head * 0.7f}, c);
    }
    // An arc of an arrow around a centre, from angle a0 to a1 (radians, counter-clockwise).
    static void ArcArrow(engine::Renderer& r, Vec2 c, float radius, float a0, float a1, float w, Color col) {
        std::vector<Vec2> pts;
        const int n = 24;
        for (int i = 0; i <= n; ++i) {
            const float a = a0 + (a1 - a0) * static_cast<float>(i) / n;
            pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * radius);
        }
        r.DrawPolyline(pts, w, col);
        const Vec2 end = pts.back();
        const float dir = a1 > a0 ? 1.0f : -1.0f;
        const Vec2 tangent = Vec2{-std::sin(a1), std::cos(a1)} * dir;
        const Vec2 normal{-tangent.y, tangent.x};
        const float head = w * 2.6f;
        r.DrawQuad({end - tangent * head + normal * head * 0.8f, end + tangent * head * 0.6f,
                    end + tangent * head * 0.6f, end - tangent * head - normal * head * 0.8f},
                   col);
    }

    void Draw(engine::Renderer& r) {
        const game::DataManager* dm = game::DataManager::Instance();
        if (!dm) return;
        const double now = engine::Time::timeAsDouble();
        const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(now * 2 * std::numbers::pi * 1.2));
        const float k = static_cast<float>(r.height()) / 1080.0f;

        // The target to reach now: the first one until it hands over, then the final one.
        const std::string suffix = stage;
        engine::SceneObject* first = Find("Stage" + suffix + "/TargetFirst" + suffix);
        const bool firstOpen =
            first && first->activeInHierarchy() && course.firstTarget.kind != game::TargetKind::None;
        const game::CourseTarget& target = firstOpen ? course.firstTarget : course.finalTarget;
        if (target.kind != game::TargetKind::None && !dm->clearStage) {
            const auto q = ToScreen(target.rect.Corners());
            r.DrawQuad(q, Color{1.0f, 0.85f, 0.1f, 0.12f + 0.12f * pulse});
            Outline(r, q, 5 * k + 4 * k * pulse, Color{1.0f, 0.8f, 0.05f, 0.95f});
        }

        // The way the car is going: an arrow from it, ahead in D, behind in R.
        engine::SceneObject* car = Find("CarImage");
        if (car && std::abs(dm->speed) > 0.01f) {
            const engine::Camera* cam = engine::Camera::main();
            const Vec2 p = car->transform().position().xy();
            const float rad = car->transform().rotation() * static_cast<float>(std::numbers::pi) / 180.0f;
            const Vec2 fwd{-std::sin(rad), std::cos(rad)};
            const float sign = dm->speed > 0 ? 1.0f : -1.0f;
            const Vec2 base = p + fwd * (sign > 0 ? 15.0f : -5.0f);
            const Vec2 tip = base + fwd * sign * 12.0f;
            if (cam) {
                const Color c = sign > 0 ? Color{0.2f, 0.95f, 0.4f, 0.9f} : Color{1.0f, 0.55f, 0.1f, 0.95f};
                Arrow(r, cam->WorldToScreenPoint({base.x, base.y, 0}),
                      cam->WorldToScreenPoint({tip.x, tip.y, 0}), 9 * k, c);
            }
        }

        // The wheel: a curved arrow the way it is being turned, only while it turns.
        const auto wheel = UiCorners("SteeringWheel");
        const Vec2 wc = (wheel[0] + wheel[2]) * 0.5f;
        // The wheel turns, and its corners with it: its radius is half the side of its square.
        const float wr = (wheel[2] - wheel[0]).Length() / (2.0f * std::numbers::sqrt2_v<float>);
        // Once the stage is clear the lesson's moves are over: the picture the clip ends on (the
        // scene's last frame, held) shows no turn that is no longer being made.
        if (wr > 0 && wheelTurning != 0 && !dm->clearStage) {
            const float pi = static_cast<float>(std::numbers::pi);
            const float sweep = pi * 0.6f + 0.25f;
            const float top = pi / 2;
            const Color blue{0.2f, 0.8f, 1.0f, 0.95f};
            if (wheelTurning < 0)
                ArcArrow(r, wc, wr * 1.18f, top - 0.2f, top + sweep, 10 * k, blue);
            else
                ArcArrow(r, wc, wr * 1.18f, top + 0.2f, top - sweep, 10 * k, blue);
        }

        // The lever: a ring when the gear changes, for a second and a half.
        if (dm->gearPos != lastGear) {
            lastGear = dm->gearPos;
            gearChangedAt = now;
        }
        if (now - gearChangedAt < 1.5) {
            const auto gear = UiCorners("Gear");
            std::array<Vec2, 4> g = gear;
            const Vec2 grow{12 * k, 12 * k};
            g[0] = g[0] - grow;
            g[1] = g[1] + Vec2{-grow.x, grow.y};
            g[2] = g[2] + grow;
            g[3] = g[3] + Vec2{grow.x, -grow.y};
            Outline(r, g, 8 * k,
                    Color{1.0f, 0.85f, 0.1f, static_cast<float>(1.0 - (now - gearChangedAt) / 1.5)});
        }

        // The pedals held: a ring around each.
        auto ring = [&](const std::string& path, Color c) {
            auto q = UiCorners(path);
            const Vec2 grow{10 * k, 10 * k};
            q[0] = q[0] - grow;
            q[1] = q[1] + Vec2{-grow.x, grow.y};
            q[2] = q[2] + grow;
            q[3] = q[3] + Vec2{grow.x, -grow.y};
            Outline(r, q, 8 * k, c);
        };
        if (dm->accelPedal) ring("PedalAccel", Color{0.2f, 0.95f, 0.4f, 0.95f});
        if (dm->breakPedal) ring("PedalBreak", Color{1.0f, 0.3f, 0.25f, 0.95f});

        // Which lesson and part this is.
        const std::string badge = std::string(stage).replace(1, 1, "-") + "   " +
                                  std::to_string(clipIndex + 1) + " / " + std::to_string(clipCount);
        engine::FontSpec font;
        font.pixelSize = static_cast<int>(44 * k + 0.5f);
        const std::array<Vec2, 4> box{
            Vec2{r.width() * 0.42f, r.height() - 80 * k}, Vec2{r.width() * 0.42f, r.height() - 10 * k},
            Vec2{r.width() * 0.58f, r.height() - 10 * k}, Vec2{r.width() * 0.58f, r.height() - 80 * k}};
        r.DrawQuad(box, Color{0, 0, 0, 0.45f});
        r.DrawText(badge, font, Color{1, 1, 1, 0.95f}, box, engine::TextAlign::Center, false);
    }
};

// ---- the soft music bed: slow chords of sine partials ----

void AddMusicBed(std::vector<float>& stereo, double startSec) {
    // C major 7, A minor 7, F major 7, G 6: four seconds each, faded in and out.
    static const std::array<std::array<double, 4>, 4> chords{{{261.63, 329.63, 392.00, 493.88},
                                                              {220.00, 261.63, 329.63, 392.00},
                                                              {174.61, 220.00, 261.63, 329.63},
                                                              {196.00, 246.94, 293.66, 329.63}}};
    const double chordSec = 4.0;
    const size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        const double t = startSec + static_cast<double>(i) / engine::AudioClip::kSampleRate;
        const int c = static_cast<int>(std::floor(t / chordSec)) % 4;
        const double within = std::fmod(t, chordSec);
        const double env = std::min(1.0, within / 0.8) * std::min(1.0, (chordSec - within) / 0.8);
        double v = 0;
        for (double f : chords[static_cast<size_t>(c)]) {
            v += std::sin(2 * std::numbers::pi * f * t) + 0.3 * std::sin(2 * std::numbers::pi * f * 2 * t);
            v += 0.5 * std::sin(2 * std::numbers::pi * f * 0.5 * t);
        }
        const double sample = 0.018 * env * v;
        const double wobble = 0.1 * std::sin(2 * std::numbers::pi * 0.25 * t);
        stereo[2 * i] += static_cast<float>(sample * (1 - wobble));
        stereo[2 * i + 1] += static_cast<float>(sample * (1 + wobble));
    }
    for (float& s : stereo) s = std::clamp(s, -1.0f, 1.0f);
}

// The second pass of loudnorm, from what the first pass measured: a linear gain to the target
// where the clip allows it, so the sound is not pumped.
std::string LoudnormFilter(const std::string& ffmpeg, const fs::path& sound) {
    const std::string report = Capture(Quote(ffmpeg) + " -hide_banner -nostats -f f32le -ar 44100 -ac 2 -i " +
                                       Quote(sound.string()) + " -af " + kLoudnorm +
                                       ":print_format=json -f null - 2>&1");
    auto field = [&](const std::string& name) -> std::string {
        const std::regex re("\"" + name + "\"\\s*:\\s*\"([-+0-9.inf]+)\"");
        std::smatch m;
        return std::regex_search(report, m, re) ? m[1].str() : std::string();
    };
    const std::string i = field("input_i"), tp = field("input_tp"), lra = field("input_lra"),
                      thresh = field("input_thresh"), offset = field("target_offset");
    if (i.empty() || tp.empty() || lra.empty() || thresh.empty() || offset.empty() || i.find("inf") != std::string::npos)
        return kLoudnorm;
    return std::string(kLoudnorm) + ":measured_I=" + i + ":measured_TP=" + tp + ":measured_LRA=" + lra +
           ":measured_thresh=" + thresh + ":offset=" + offset + ":linear=true";
}

struct Window {
    std::string lecture;
    int entry = 0;
    bool top = false;
    double start = 0, end = 0;  // drive time
};

void WriteSubtitles(const fs::path& root, const std::vector<Window>& windows,
                    const std::map<std::string, double>& clipStart) {
    std::map<std::string, std::vector<const Window*>> byLecture;
    for (const Window& w : windows) byLecture[w.lecture].push_back(&w);
    for (const auto& [lecture, list] : byLecture) {
        const fs::path box = root / "Subtitle" / "Box" / ("Box_" + lecture);
        fs::create_directories(box);
        const double t0 = clipStart.at(lecture);
        auto column = [&](const char* name, auto value) {
            const fs::path file = box / ("box_" + lecture + "_" + name + ".txt");
            const fs::path part = file.string() + ".partial";
            {
                std::ofstream out(part);
                out << lecture << " " << name << "\n";
                for (const Window* w : list) {
                    char buf[32];
                    std::snprintf(buf, sizeof buf, "%.3f", value(*w));
                    out << buf << "\n";
                }
            }
            fs::rename(part, file);
        };
        column("time_start", [&](const Window& w) { return w.start - t0; });
        column("time_end", [&](const Window& w) { return w.end - t0; });
        column("anchor_x_min", [](const Window& w) { return (w.top ? kTopBox : kBottomBox)[0]; });
        column("anchor_y_min", [](const Window& w) { return (w.top ? kTopBox : kBottomBox)[1]; });
        column("anchor_x_max", [](const Window& w) { return (w.top ? kTopBox : kBottomBox)[2]; });
        column("anchor_y_max", [](const Window& w) { return (w.top ? kTopBox : kBottomBox)[3]; });
    }
}

// One clip being encoded: the pictures go to ffmpeg as they are drawn, the sound is kept and
// muxed in at the end, brought to the common loudness.
struct ClipWriter {
    std::string id;
    fs::path video, sound, final, partial;
    FILE* pipe = nullptr;
    std::vector<float> audio;
    double startSec = 0;
    int frames = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const Options opt = ParseArgs(argc, argv);
    // The driving scene's chatter stays out of the build's output; its warnings and errors do not.
    engine::Log::SetStderrEnabled(false);
    engine::Log::AddSink([](engine::Log::Level level, std::string_view line) {
        if (level != engine::Log::Level::Info) std::cerr << line << "\n";
    });
    auto fail = [](const std::string& why) {
        std::cerr << "make_lecture_clips: " << why << "\n";
        return 1;
    };
    const int clips = ClipCount(opt.stage);
    const std::string boardFile =
        opt.storyboard.empty() ? opt.data + "/storyboards/" + opt.stage + ".json" : opt.storyboard;
    std::string boardText;
    {
        std::ifstream in(boardFile, std::ios::binary);
        if (!in) return fail(boardFile + ": cannot be read");
        std::ostringstream ss;
        ss << in.rdbuf();
        boardText = ss.str();
    }
    std::string error;
    const auto board = Storyboard::Parse(boardText, opt.stage, clips, error);
    if (!board) return fail(boardFile + ": " + error);
    std::vector<StepText> texts;
    for (size_t i = 0; i < board->steps.size(); ++i) {
        const Step& s = board->steps[i];
        const auto text = TextOf(opt.data, s, error);
        if (!text) return fail(boardFile + ": step " + std::to_string(i + 1) + ": " + error);
        if (s.afterSec + 1e-9 < text->readSec) {
            char buf[200];
            std::snprintf(buf, sizeof buf, "\"after\" %.2f s is shorter than the %.2f s its %s text needs",
                          s.afterSec, text->readSec, text->readLanguage.c_str());
            return fail(boardFile + ": step " + std::to_string(i + 1) + " (" + s.lecture + "/" +
                        std::to_string(s.entry) + "): " + buf);
        }
        texts.push_back(*text);
    }

    const fs::path prefs = fs::temp_directory_path() / ("lecture_clips_" + opt.stage + "_" + opt.side + "_" +
                                                        std::to_string(::getpid()) + ".json");
    std::ofstream(prefs) << "{\"sound_mute\":\"false\",\"car_color\":0,\"steeringwheel_position\":\"" << opt.side
                         << "\"}";
    struct RemovePrefs {
        fs::path p;
        ~RemovePrefs() {
            std::error_code ec;
            fs::remove(p, ec);
        }
    } removePrefs{prefs};

    app::GameSession::Config config;
    config.headless = true;
    config.dataDir = opt.data;
    config.prefsFile = prefs.string();
    config.size = {opt.width, opt.height};
    config.autopilot = false;
    config.network = false;
    app::GameSession session(config);
    if (!session.ok() || !session.Start("PlayCar", opt.stage)) return fail("the driving scene does not start");
    const float dt = 1.0f / static_cast<float>(opt.fps);
    session.Frame(dt);  // the start scene hands over to the driving scene
    engine::Scene* scene = session.engine().scenes().activeScene();
    if (!scene || scene->name() != "PlayCar") return fail("the driving scene does not start");
    auto inDrive = [&] {
        auto* s = session.engine().scenes().activeScene();
        return s == scene && !session.engine().loop().quitRequested();
    };

    Overlay overlay;
    overlay.stage = opt.stage;
    overlay.clipCount = clips;
    overlay.scene = scene;
    if (auto text =
            session.engine().GetService<engine::DataFolder>()->ReadAllText("courses/" + opt.stage + ".json"))
        overlay.course = game::Course::Load(*text, opt.stage + ".json");
    lectureclips::StoryboardDriver driver(*scene, overlay.course.autopilot);
    engine::Renderer& renderer = session.render().renderer();
    if (!opt.timeline) renderer.AddPass(1000, [&overlay](engine::Renderer& r) { overlay.Draw(r); });
    engine::Mixer* mixer = engine::Mixer::Current();
    const int audioPerFrame = engine::AudioClip::kSampleRate / opt.fps;

    auto sample = [&]() {
        const game::DataManager* dm = game::DataManager::Instance();
        Sample s;
        s.gear = dm->gearPos;
        s.speed = dm->speed;
        s.wheel = driver.WheelAngle();
        s.accel = dm->accelPedal;
        s.brake = dm->breakPedal;
        s.countdown = dm->countDownNow;
        s.countdownEnd = dm->countDownEnd;
        s.clear = dm->clearStage;
        engine::SceneObject* first = scene->manager().FindObject("TargetFirst" + opt.stage);
        s.first = first && !first->activeInHierarchy() && overlay.course.firstTarget.kind != game::TargetKind::None;
        return s;
    };

    Observer observer;
    // A timeline that stops at a fault still shows how far the drive got.
    auto failAt = [&](const std::string& why) {
        if (opt.timeline)
            for (const std::string& l : observer.lines) std::printf("%s\n", l.c_str());
        std::fflush(stdout);
        return fail(why);
    };
    std::vector<Window> windows;
    std::map<std::string, double> clipStart;
    std::vector<uint32_t> picture;
    ClipWriter clip;
    bool driving = true;
    bool stageCleared = false;
    std::deque<std::pair<double, float>> wheelHistory;  // (drive time, wheel angle) over the arc's span
    double arcSince = -kWheelArcSpanSec;                // when the arc last came or went
    int frameNo = 0;
    int stepNo = 0;
    Sample last = sample();
    auto now = [&] { return static_cast<double>(frameNo) / opt.fps; };
    if (!opt.timeline) fs::create_directories(opt.out);

    auto openClip = [&](const std::string& id) -> bool {
        clip = ClipWriter{};
        clip.id = id;
        clip.startSec = now();
        clipStart[id] = now();
        overlay.clipIndex = static_cast<int>(clipStart.size()) - 1;
        observer.lines.push_back(Observer::Time(now()) + " cut 0 " + id);
        if (opt.timeline) return true;
        clip.video = fs::path(opt.out) / (id + ".video.mp4");
        clip.sound = fs::path(opt.out) / (id + ".f32");
        clip.final = fs::path(opt.out) / (id + ".mp4");
        clip.partial = fs::path(opt.out) / (id + ".partial.mp4");
        const std::string encode = Quote(opt.ffmpeg) + " -v error -y -f rawvideo -pix_fmt bgra -s " +
                                   std::to_string(opt.width) + "x" + std::to_string(opt.height) + " -r " +
                                   std::to_string(opt.fps) +
                                   " -i pipe:0 -an -c:v libx264 -preset veryfast -tune animation -crf 24 "
                                   "-pix_fmt yuv420p -g " +
                                   std::to_string(opt.fps) + " -threads 1 " + Quote(clip.video.string());
        clip.pipe = ::popen(encode.c_str(), "w");
        return clip.pipe != nullptr;
    };
    auto closeClip = [&]() -> bool {
        if (opt.timeline || clip.id.empty()) return true;
        if (::pclose(clip.pipe) != 0) return false;
        clip.audio.resize(static_cast<size_t>(clip.frames) * static_cast<size_t>(audioPerFrame) * 2, 0.0f);
        AddMusicBed(clip.audio, clip.startSec);
        {
            std::ofstream out(clip.sound, std::ios::binary);
            out.write(reinterpret_cast<const char*>(clip.audio.data()),
                      static_cast<std::streamsize>(clip.audio.size() * 4));
        }
        const std::string mux = Quote(opt.ffmpeg) + " -v error -y -i " + Quote(clip.video.string()) +
                                " -f f32le -ar 44100 -ac 2 -i " + Quote(clip.sound.string()) + " -af " +
                                LoudnormFilter(opt.ffmpeg, clip.sound) +
                                " -ar 44100 -c:v copy -c:a aac -b:a 96k -shortest -movflags +faststart " +
                                Quote(clip.partial.string());
        if (!Run(mux)) return false;
        fs::rename(clip.partial, clip.final);
        fs::remove(clip.video);
        fs::remove(clip.sound);
        std::printf("%s (%s): %d frames, %.2f s\n", clip.id.c_str(), opt.side.c_str(), clip.frames,
                    static_cast<double>(clip.frames) / opt.fps);
        return true;
    };

    // One frame of the film: the scene runs a frame (while the drive lasts), what changed is
    // noted, and the picture is drawn and sent.
    auto frame = [&]() {
        if (driving) {
            if (!opt.timeline) {
                if (mixer) {
                    const std::vector<float> chunk = mixer->RenderForTest(audioPerFrame);
                    clip.audio.insert(clip.audio.end(), chunk.begin(), chunk.end());
                } else {
                    clip.audio.resize(clip.audio.size() + static_cast<size_t>(audioPerFrame) * 2, 0.0f);
                }
            }
            session.Frame(dt);
            if (!inDrive()) driving = false;
        } else if (!opt.timeline) {
            clip.audio.resize(clip.audio.size() + static_cast<size_t>(audioPerFrame) * 2, 0.0f);
        }
        if (driving) {
            const Sample s = sample();
            stageCleared = stageCleared || s.clear;
            observer.Compare(now(), stepNo, last, s);
            last = s;
            // The arc shows while the wheel turns by a visible amount; a finger's pause of a
            // frame or two within a turn does not make it flicker.
            wheelHistory.emplace_back(now(), s.wheel);
            while (wheelHistory.size() > 2 && wheelHistory[1].first <= now() - kWheelArcSpanSec + 1e-9)
                wheelHistory.pop_front();
            const float turned = s.wheel - wheelHistory.front().second;
            const int arc = turned >= kWheelArcMinDeg ? 1 : (turned <= -kWheelArcMinDeg ? -1 : 0);
            // Once drawn (or taken away) it stays so for the span, so that it never blinks.
            if (arc != overlay.wheelTurning && now() - arcSince >= kWheelArcSpanSec - 1e-9) {
                observer.Line(now(), "event", stepNo, arc == 0 ? "arc off" : (arc > 0 ? "arc right" : "arc left"));
                overlay.wheelTurning = arc;
                arcSince = now();
            }
            if (!opt.timeline) {
                // The desktop key list is the player's help, and the home button does nothing in a
                // film: neither is part of the lesson.
                for (const char* hidden : {"Canvas/KeyLegend", "Canvas/ClickHomeButton"})
                    if (engine::SceneObject* o = session.engine().scenes().FindObject(hidden)) o->SetActive(false);
                session.render().RenderNow();
                renderer.ReadFrame(picture);
            }
        }
        if (!opt.timeline) {
            std::fwrite(picture.data(), 4, picture.size(), clip.pipe);
            ++clip.frames;
        }
        ++frameNo;
    };
    auto frames = [&](double seconds) {
        const double until = now() + seconds;
        while (now() < until - 1e-9) frame();
    };

    for (size_t i = 0; i < board->steps.size(); ++i) {
        const Step& step = board->steps[i];
        stepNo = static_cast<int>(i + 1);
        const std::string where = "step " + std::to_string(stepNo) + " (" + step.lecture + "/" +
                                  std::to_string(step.entry) + ")";
        if (clip.id != step.lecture) {
            if (!closeClip()) return failAt("encoding " + clip.id + " failed");
            if (!openClip(step.lecture)) return failAt("cannot start " + opt.ffmpeg);
        }
        Window w{step.lecture, step.entry, step.top, now() + kSubtitleInSec, 0};
        observer.Line(now(), "event", stepNo, "on leg " + std::to_string(driver.Leg()));
        frames(kLeadSec);
        for (size_t k = 0; k < step.actions.size(); ++k) {
            const Action& a = step.actions[k];
            driver.Begin(a);
            for (bool done = false; !done;) {
                // The stage cleared on the way: the scene has gone on to its end, and so has the drive.
                if (!driving && stageCleared) break;
                if (!driving) return failAt(where + ": the drive is over before action " + std::to_string(k + 1));
                driver.Before(dt);
                frame();
                error.clear();
                done = driver.After(dt, error);
                if (!error.empty())
                    return failAt(boardFile + ": " + where + ", action " + std::to_string(k + 1) + " (" +
                                a.Describe() + "): " + error);
            }
        }
        // The subtitle stays up for its reading time; a drive goes on meanwhile.
        for (const double until = now() + step.afterSec; now() < until - 1e-9;) {
            if (step.actions.empty() || !driving) {
                frame();
                continue;
            }
            driver.Before(dt);
            frame();
            error.clear();
            driver.After(dt, error);
            if (!error.empty()) return failAt(boardFile + ": " + where + ", after its actions: " + error);
        }
        w.end = now();
        windows.push_back(w);
        char head[64];
        std::snprintf(head, sizeof head, " subtitle %d %s/%d %.3f %.3f ", stepNo, step.lecture.c_str(), step.entry,
                      w.start, w.end);
        std::string text = texts[i].english;
        for (char& c : text)
            if (c == '\n') c = ' ';
        observer.lines.push_back(Observer::Time(w.start) + head + text);
        frames(kGapSec);
    }
    if (!closeClip()) return failAt("encoding " + clip.id + " failed");
    if (!opt.subtitles.empty()) WriteSubtitles(opt.subtitles, windows, clipStart);
    if (opt.timeline) {
        observer.lines.push_back(Observer::Time(now()) + " end 0");
        std::stable_sort(observer.lines.begin(), observer.lines.end(),
                         [](const std::string& a, const std::string& b) {
                             return std::atof(a.c_str()) < std::atof(b.c_str());
                         });
        for (const std::string& l : observer.lines) std::printf("%s\n", l.c_str());
    }
    return 0;
}
