/*
 * Turns the program's arguments into the settings a run starts from. Parse walks the list once,
 * left to right, writing each option into the CommandLine as it meets it; a value is taken from
 * the argument after its option and checked before it is stored. The number helpers accept a text
 * only when the whole of it is a number, so trailing characters make an argument bad instead of
 * being dropped. Names and ranges are settled here, while files, folders and scene names are left
 * to the code that opens them. Usage is separate text that has to be kept in step with Parse by
 * hand.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "game/StageGame/StartSetUp.h"

namespace app {
namespace {

// `out` may be overwritten even when the result is false, so callers must test the result first.
bool ParseDouble(const std::string& text, double& out) {
    // For an empty text strtod stops where it began, which is also the end, so the test below
    // would accept it as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The finite test also turns away "nan", which would slip through the callers' range checks
    // because every comparison with it is false.
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// Unlike ParseDouble, this takes no leading space or plus sign. An empty text or a number too
// large for int fails through `ec`.
bool ParseInt(std::string_view text, int& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// The message quotes the argument as given; a control character in it (a newline, an escape
// sequence) must not break the one line or reach the terminal as itself.
std::string OneLine(const std::string& text) {
    return engine::Log::OneLine(text);
}

}  // namespace

// On failure `out` keeps whatever the earlier arguments set. An option given twice keeps its last
// value, except --screenshot, which adds up.
CommandLine::Result CommandLine::Parse(const std::vector<std::string>& args, CommandLine& out) {
    auto fail = [](std::string msg) { return Result{false, OneLine(msg)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` on to the value, so the loop's own step then passes it. The next argument is
        // taken whatever it looks like: "--data --headless" names a folder "--headless". `a` still
        // refers to the option afterwards.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad argument later in the list is reported instead of the
            // help.
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--windowed") {
            out.windowed = true;
        } else if (a == "--autopilot") {
            out.autopilot = true;
        } else if (a == "--data" || a == "--prefs" || a == "--script" || a == "--dump-state" ||
                   a == "--scene" || a == "--stage" || a == "--log" || a == "--services") {
            if (!value(v) || v.empty()) return fail(a + " needs a value");
            // The last branch stands for --services: an option added to the condition above needs
            // its own branch here, or its value lands in servicesFile.
            if (a == "--data")
                out.dataDir = v;
            else if (a == "--prefs")
                out.prefsFile = v;
            else if (a == "--script")
                out.scriptFile = v;
            else if (a == "--dump-state")
                out.dumpStateFile = v;
            else if (a == "--scene")
                out.scene = v;
            else if (a == "--stage") {
                // The stage list is fixed and can be checked now; --scene has to wait until the
                // session has registered its scenes.
                const auto& ids = game::StartSetUp::kStageIds;
                if (std::find(ids.begin(), ids.end(), v) == ids.end())
                    return fail("--stage: unknown stage \"" + v + "\" (1_1 ... 3_6 or free_parking)");
                out.stage = v;
            } else if (a == "--log")
                out.logFile = v;
            else
                out.servicesFile = v;
        } else if (a == "--platform") {
            if (!value(v)) return fail("--platform needs a value: android, iphone or other");
            // ApplicationRun::Start dereferences the looked-up platform kind without a test, so
            // each name let through here must be one PlatformKindFromName knows.
            if (v != "android" && v != "iphone" && v != "other") {
                return fail("--platform: unknown platform \"" + v + "\" (android, iphone or other)");
            }
            out.platform = v;
        } else if (a == "--network") {
            if (!value(v)) return fail("--network needs a value: on or off");
            if (v != "on" && v != "off") return fail("--network: expected on or off, got \"" + v + "\"");
            out.network = v == "on";
        } else if (a == "--renderer") {
            if (!value(v)) return fail("--renderer needs a value: auto, gpu or software");
            // Start treats any name but gpu and software as auto, so a new one accepted here needs
            // a case there too.
            if (v != "auto" && v != "gpu" && v != "software")
                return fail("--renderer: expected auto, gpu or software, got \"" + v + "\"");
            out.renderer = v;
        } else if (a == "--size") {
            if (!value(v)) return fail("--size needs a value WxH");
            // "1280x720" splits at index 4 into 1280 and 720. In "1280x720x2" the second part is
            // "720x2", which ParseInt refuses.
            const size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(std::string_view(v).substr(0, x), w) ||
                !ParseInt(std::string_view(v).substr(x + 1), h) || w < 16 || h < 16 || w > 16384 ||
                h > 16384) {
                return fail("--size: expected WxH with both between 16 and 16384, got \"" + v + "\"");
            }
            out.size = {w, h};
        } else if (a == "--fixed-dt") {
            double d = 0;
            // Below 0.1 ms a frame's time rounds away in the float clock and the run never ends.
            if (!value(v) || !ParseDouble(v, d) || d < kMinFixedDtSec || d > kMaxFixedDtSec) {
                return fail("--fixed-dt: expected seconds per frame from 0.0001 to 1, got \"" + v + "\"");
            }
            out.fixedDtSec = d;
        } else if (a == "--seconds") {
            // 0 is allowed: the run ends before its first frame, yet a requested state dump is
            // still written.
            double d = 0;
            if (!value(v) || !ParseDouble(v, d) || d < 0 || d > kMaxGameSec) {
                return fail("--seconds: expected game seconds from 0 to 1000000, got \"" + v + "\"");
            }
            out.secondsLimit = d;
        } else if (a == "--screenshot") {
            if (!value(v)) return fail("--screenshot needs a value T:FILE");
            // Splitting at the first colon lets the path hold more of them: "2.5:a:b.png" gives
            // 2.5 and "a:b.png".
            const size_t colon = v.find(':');
            double t = 0;
            if (colon == std::string::npos || !ParseDouble(v.substr(0, colon), t) || t < 0 ||
                t > kMaxGameSec || colon + 1 >= v.size()) {
                return fail("--screenshot: expected T:FILE, got \"" + v + "\"");
            }
            out.screenshots.push_back({t, v.substr(colon + 1)});
        } else {
            // Options match by their exact text, so "--size=800x600" ends up here, as does a bare
            // word.
            return fail("unknown argument \"" + a + "\" (see --help)");
        }
    }
    return {};
}

// The stage names, platform names and defaults are written out again here; change them together
// with the code that applies them.
std::string CommandLine::Usage() {
    return R"(drivingschool - a driving-school game

usage: drivingschool [options]

  --headless                 no window; offscreen renderer; silent clocked audio
  --data DIR                 data folder (default: where the program is installed, or data/
                             next to it in a build tree)
  --prefs FILE               preference file (default: the user's data directory)
  --platform android|iphone|other   platform to behave as (default: other)
  --network on|off           force network reachability (default: a real check)
  --renderer auto|gpu|software   a window's renderer (default: auto, the GPU unless OpenGL
                             runs on the CPU, where SDL's software renderer is cheaper)
  --size WxH                 screen size in pixels (default: a window that fits the display,
                             2636x1080 headless)
  --windowed                 keep the window when the game asks for full screen (phone platforms)
  --fixed-dt S               simulated clock with this frame time (deterministic)
  --script FILE              timed input: taps on named objects, touches, keys (JSON)
  --seconds S                stop after S seconds of game time
  --screenshot T:FILE        PNG of the frame at game time T (repeatable)
  --dump-state FILE          JSON at exit: scene, game state, preferences, active objects
  --scene NAME               go to scene NAME instead of "MainMenu" after the start scene
  --stage ID                 with --scene: the chosen stage (1_1 ... 3_6, free_parking)
  --log FILE                 write the debug log to FILE too
  --services FILE            ad and consent service settings (default: DATA/services.json)
  --autopilot                in "PlayCar", drive the stage's course by its stored path
  --help                     this text
  --version                  the program's version

driving keys (a mouse is one finger; the keys are the other fingers):
  Up / W                     hold the accelerator
  Down / S / Space, right mouse button   hold the brake
  Left / A, Right / D        turn the steering wheel (let go: it turns back to the centre)
  Q / E                      move the gear lever up (towards P) / down (towards D);
                             hold the brake for P and R, as with fingers
  H / F1                     show or hide the list of keys
  Escape                     back to the lesson selection
  F11, Alt+Enter             full screen on or off
  game controller            left stick steers, triggers are the pedals, shoulder buttons
                             move the lever, B is back
)";
}

}  // namespace app
