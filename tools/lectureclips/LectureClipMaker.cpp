// Films the lecture clips of one lesson: the driving scene, headless on the simulated clock,
// with the autopilot driving the lesson's own course through the real controls. Every frame is
// drawn offscreen, marked up (the route ahead, the target, the wheel, lever and pedal moves) and
// piped to the ffmpeg tool; the scene's own sounds (engine, gear, brake) are taken from the
// mixer and laid over a soft music bed. A lesson of n clips is one drive cut into n parts: the
// parts end where the clip's subtitles say (their last end time plus a short tail), and the last
// part runs to the end of the drive, and at least half a second past its last subtitle.
//
//   make_lecture_clips --data DIR --out DIR --stage 1_1 [--size 1280x524] [--fps 30]
//       [--ffmpeg PATH] [--timeline]
//
// --timeline only drives the lesson (no pictures) and prints what happens when, which is what
// the subtitles are written against.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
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
#include "game/StageGame/Course.h"

namespace fs = std::filesystem;
using engine::Color;
using engine::Vec2;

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

// After the stage is cleared the clip lingers this long on the clear effect.
constexpr double kTailAfterClearSec = 1.5;
// A part that is not the last ends this long after its last subtitle.
constexpr double kTailAfterSubtitleSec = 0.8;
constexpr double kMaxDriveSec = 240;

struct Options {
    std::string data;
    std::string out;
    std::string stage;
    std::string ffmpeg = "ffmpeg";
    int width = 1280;
    int height = 524;
    int fps = 30;
    bool timeline = false;
};

[[noreturn]] void Usage(const std::string& why) {
    std::cerr << "make_lecture_clips: " << why
              << "\nusage: make_lecture_clips --data DIR --out DIR --stage ID [--size WxH] [--fps N] "
                 "[--ffmpeg PATH] [--timeline]\n";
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
        Usage("--data, --out and --stage");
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

// The last end time of a clip's subtitles (the timing file of the data folder), 0 without any.
double LastSubtitleEnd(const std::string& data, const std::string& id) {
    std::ifstream in(data + "/Subtitle/Box/Box_" + id + "/box_" + id + "_time_end.txt");
    std::string line;
    double last = 0;
    bool header = true;
    while (std::getline(in, line)) {
        if (header) {
            header = false;
            continue;
        }
        char* end = nullptr;
        const double v = std::strtod(line.c_str(), &end);
        if (end != line.c_str() && std::isfinite(v)) last = std::max(last, v);
    }
    return last;
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// ---- what the drive does, frame by frame ----

struct Sample {
    double t;
    std::string gear;
    float speed;
    float handle;
    bool accel, brake, countdown, clear;
};

std::string Describe(const Sample& a, const Sample& b) {
    std::string out;
    if (a.gear != b.gear) out += " gear " + a.gear + "->" + b.gear;
    if ((a.speed == 0) != (b.speed == 0))
        out += b.speed == 0 ? " stops" : (b.speed > 0 ? " moves forward" : " moves back");
    if (a.countdown != b.countdown) out += b.countdown ? " hold countdown starts" : " hold countdown ends";
    if (a.clear != b.clear) out += " stage cleared";
    auto turn = [](float h) { return h > 15 ? 1 : (h < -15 ? -1 : 0); };
    if (turn(a.handle) != turn(b.handle))
        out +=
            turn(b.handle) == 0 ? " wheel straight" : (turn(b.handle) > 0 ? " wheel left" : " wheel right");
    return out;
}

// ---- mark-up drawn over each frame ----

struct Overlay {
    game::Course course;
    std::string stage;
    int clipIndex = 0;
    int clipCount = 1;
    std::string lastGear = "p";
    double gearChangedAt = -10;
    engine::Scene* scene = nullptr;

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

        // The wheel: a curved arrow the way it is turned.
        const auto wheel = UiCorners("SteeringWheel");
        const Vec2 wc = (wheel[0] + wheel[2]) * 0.5f;
        // The wheel turns, and its corners with it: its radius is half the side of its square.
        const float wr = (wheel[2] - wheel[0]).Length() / (2.0f * std::numbers::sqrt2_v<float>);
        if (wr > 0 && std::abs(dm->handleAngle) > 4) {
            const float pi = static_cast<float>(std::numbers::pi);
            const float sweep = std::min(1.0f, std::abs(dm->handleAngle) / 45.0f) * pi * 0.6f + 0.25f;
            const float top = pi / 2;
            if (dm->handleAngle > 0)
                ArcArrow(r, wc, wr * 1.18f, top - 0.2f, top + sweep, 10 * k, Color{0.2f, 0.8f, 1.0f, 0.95f});
            else
                ArcArrow(r, wc, wr * 1.18f, top + 0.2f, top - sweep, 10 * k, Color{0.2f, 0.8f, 1.0f, 0.95f});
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

bool Run(const std::string& cmd) {
    const int rc = std::system(cmd.c_str());
    return rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

struct Part {
    std::string id;
    double endSec;  // drive time at which the part ends
};

}  // namespace

int main(int argc, char** argv) {
    const Options opt = ParseArgs(argc, argv);
    // The driving scene's chatter stays out of the build's output; its warnings and errors do not.
    engine::Log::SetStderrEnabled(false);
    engine::Log::AddSink([](engine::Log::Level level, std::string_view line) {
        if (level != engine::Log::Level::Info) std::cerr << line << "\n";
    });
    const int clips = ClipCount(opt.stage);
    const fs::path prefs = fs::temp_directory_path() /
                           ("lecture_clips_" + opt.stage + "_" + std::to_string(::getpid()) + ".json");
    std::ofstream(prefs) << "{\"sound_mute\":\"false\",\"car_color\":0}";

    app::GameSession::Config config;
    config.headless = true;
    config.dataDir = opt.data;
    config.prefsFile = prefs.string();
    config.size = {opt.width, opt.height};
    config.autopilot = true;
    config.network = false;
    app::GameSession session(config);
    if (!session.ok() || !session.Start("PlayCar", opt.stage)) {
        std::cerr << "make_lecture_clips: the driving scene does not start\n";
        return 1;
    }
    const float dt = 1.0f / static_cast<float>(opt.fps);
    session.Frame(dt);  // the start scene hands over to the driving scene
    const double t0 = engine::Time::timeAsDouble();
    auto driveTime = [t0] { return engine::Time::timeAsDouble() - t0; };
    auto sample = [&]() {
        const game::DataManager* dm = game::DataManager::Instance();
        return Sample{driveTime(),    dm->gearPos,    dm->speed,        dm->handleAngle,
                      dm->accelPedal, dm->breakPedal, dm->countDownNow, dm->clearStage};
    };
    auto inDrive = [&] {
        auto* s = session.engine().scenes().activeScene();
        return s && s->name() == "PlayCar" && !session.engine().loop().quitRequested();
    };

    if (opt.timeline) {
        Sample last = sample();
        double clearedAt = -1;
        while (inDrive() && driveTime() < kMaxDriveSec) {
            session.Frame(dt);
            const Sample s = sample();
            const std::string what = Describe(last, s);
            if (!what.empty()) std::printf("%7.2f%s\n", s.t, what.c_str());
            if (s.clear && clearedAt < 0) clearedAt = s.t;
            last = s;
            if (clearedAt >= 0 && s.t >= clearedAt + kTailAfterClearSec) break;
        }
        std::printf("%7.2f end\n", driveTime());
        fs::remove(prefs);
        return 0;
    }

    // Where each part ends: after its subtitles; the last one after the clear.
    std::vector<Part> parts;
    double at = 0;
    for (int i = 0; i < clips; ++i) {
        const std::string id = opt.stage + "_" + std::to_string(i + 1);
        const double end =
            i + 1 < clips ? at + LastSubtitleEnd(opt.data, id) + kTailAfterSubtitleSec : kMaxDriveSec;
        parts.push_back({id, end});
        at = end;
    }

    fs::create_directories(opt.out);
    Overlay overlay;
    overlay.stage = opt.stage;
    overlay.clipCount = clips;
    overlay.scene = session.engine().scenes().activeScene();
    if (auto text =
            session.engine().GetService<engine::DataFolder>()->ReadAllText("courses/" + opt.stage + ".json"))
        overlay.course = game::Course::Load(*text, opt.stage + ".json");
    engine::Renderer& renderer = session.render().renderer();
    renderer.AddPass(1000, [&overlay](engine::Renderer& r) { overlay.Draw(r); });
    engine::Mixer* mixer = engine::Mixer::Current();

    std::vector<uint32_t> frame;
    double clearedAt = -1;
    bool driving = true;
    double partStart = 0;
    for (size_t pi = 0; pi < parts.size(); ++pi) {
        overlay.clipIndex = static_cast<int>(pi);
        const fs::path video = fs::path(opt.out) / (parts[pi].id + ".video.mp4");
        const fs::path sound = fs::path(opt.out) / (parts[pi].id + ".f32");
        const fs::path final = fs::path(opt.out) / (parts[pi].id + ".mp4");
        const fs::path partial = fs::path(opt.out) / (parts[pi].id + ".partial.mp4");
        const std::string encode = Quote(opt.ffmpeg) + " -v error -y -f rawvideo -pix_fmt bgra -s " +
                                   std::to_string(opt.width) + "x" + std::to_string(opt.height) + " -r " +
                                   std::to_string(opt.fps) +
                                   " -i pipe:0 -an -c:v libx264 -preset veryfast -tune animation -crf 24 "
                                   "-pix_fmt yuv420p -g " +
                                   std::to_string(opt.fps) + " -threads 1 " + Quote(video.string());
        FILE* pipe = ::popen(encode.c_str(), "w");
        if (!pipe) {
            std::cerr << "make_lecture_clips: cannot start " << opt.ffmpeg << "\n";
            return 1;
        }
        const double lastPartMinEnd = partStart + LastSubtitleEnd(opt.data, parts[pi].id) + 0.5;
        std::vector<float> audio;
        const int audioPerFrame = engine::AudioClip::kSampleRate / opt.fps;
        int framesWritten = 0;
        // The drive goes on until the part's end; a drive that is over holds its last picture.
        auto clipTime = [&] { return partStart + static_cast<double>(framesWritten) / opt.fps; };
        while (framesWritten == 0 || clipTime() < parts[pi].endSec - 1e-6) {
            if (driving) {
                if (mixer) {
                    const std::vector<float> chunk = mixer->RenderForTest(audioPerFrame);
                    audio.insert(audio.end(), chunk.begin(), chunk.end());
                } else {
                    audio.resize(audio.size() + static_cast<size_t>(audioPerFrame) * 2, 0.0f);
                }
                session.Frame(dt);
                const game::DataManager* dm = game::DataManager::Instance();
                if (dm && dm->clearStage && clearedAt < 0) clearedAt = driveTime();
                if (!inDrive() || (clearedAt >= 0 && driveTime() >= clearedAt + kTailAfterClearSec) ||
                    driveTime() >= kMaxDriveSec) {
                    driving = false;
                }
                if (driving) {
                    // The desktop key list is the player's help, not part of the lesson.
                    if (engine::SceneObject* legend = session.engine().scenes().FindObject("Canvas/KeyLegend"))
                        legend->SetActive(false);
                    session.render().RenderNow();
                    renderer.ReadFrame(frame);
                }
            }
            // The last part ends with the drive, but never before its own subtitles have gone.
            if (!driving && pi + 1 == parts.size() && clipTime() >= lastPartMinEnd) break;
            if (!driving) {
                // The drive ended before this part did: the last picture stays, in silence.
                audio.resize(audio.size() + static_cast<size_t>(audioPerFrame) * 2, 0.0f);
            }
            std::fwrite(frame.data(), 4, frame.size(), pipe);
            ++framesWritten;
        }
        if (::pclose(pipe) != 0) {
            std::cerr << "make_lecture_clips: encoding " << video << " failed\n";
            return 1;
        }
        audio.resize(static_cast<size_t>(framesWritten) * static_cast<size_t>(audioPerFrame) * 2, 0.0f);
        AddMusicBed(audio, partStart);
        {
            std::ofstream out(sound, std::ios::binary);
            out.write(reinterpret_cast<const char*>(audio.data()),
                      static_cast<std::streamsize>(audio.size() * 4));
        }
        const std::string mux = Quote(opt.ffmpeg) + " -v error -y -i " + Quote(video.string()) +
                                " -f f32le -ar 44100 -ac 2 -i " + Quote(sound.string()) +
                                " -c:v copy -c:a aac -b:a 96k -shortest -movflags +faststart " +
                                Quote(partial.string());
        if (!Run(mux)) {
            std::cerr << "make_lecture_clips: muxing " << final << " failed\n";
            return 1;
        }
        fs::rename(partial, final);
        fs::remove(video);
        fs::remove(sound);
        std::printf("%s: %d frames, %.2f s\n", parts[pi].id.c_str(), framesWritten,
                    static_cast<double>(framesWritten) / opt.fps);
        partStart = clipTime();
    }
    fs::remove(prefs);
    return 0;
}
