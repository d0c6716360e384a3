#include "app/Application.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/Installation.h"
#include "app/OutputPaths.h"
#include "app/ScriptPlayer.h"
#include "app/StateDump.h"
#include "app/StopSignals.h"
#include "app/WindowState.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ConsentService.h"
#include "engine/ui/Screen.h"
#include "game/Learning/ProgressBook.h"

namespace app {
namespace {

constexpr int kExitBadArgument = 2;
constexpr double kMaxRealFrameSec = 0.1;

int Fail(const std::string& line) {
    std::fprintf(stderr, "drivingschool: %s\n", engine::Log::OneLine(line).c_str());
    return kExitBadArgument;
}

std::optional<engine::Key> KeyFromSdl(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return engine::Key::Escape;
        case SDLK_UP:
            return engine::Key::Up;
        case SDLK_DOWN:
            return engine::Key::Down;
        case SDLK_LEFT:
            return engine::Key::Left;
        case SDLK_RIGHT:
            return engine::Key::Right;
        case SDLK_w:
            return engine::Key::W;
        case SDLK_a:
            return engine::Key::A;
        case SDLK_s:
            return engine::Key::S;
        case SDLK_d:
            return engine::Key::D;
        case SDLK_q:
            return engine::Key::Q;
        case SDLK_e:
            return engine::Key::E;
        case SDLK_p:
            return engine::Key::P;
        case SDLK_r:
            return engine::Key::R;
        case SDLK_n:
            return engine::Key::N;
        case SDLK_SPACE:
            return engine::Key::Space;
        case SDLK_RETURN:
            return engine::Key::Enter;
        case SDLK_h:
            return engine::Key::H;
        case SDLK_F1:
            return engine::Key::F1;
        default:
            return std::nullopt;
    }
}

std::optional<engine::MouseButton> MouseButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return engine::MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return engine::MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return engine::MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

engine::PadButton PadButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return engine::PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return engine::PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return engine::PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return engine::PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return engine::PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return engine::PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return engine::PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return engine::PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return engine::PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return engine::PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return engine::PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return engine::PadButton::DpadRight;
        default:
            return engine::PadButton::Unknown;
    }
}

engine::PadAxis PadAxisFromSdl(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return engine::PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return engine::PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return engine::PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return engine::PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return engine::PadAxis::TriggerLeft;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return engine::PadAxis::TriggerRight;
        default:
            return engine::PadAxis::Unknown;
    }
}

// Window events into the game's input: the mouse is finger 0, real touches keep their own
// fingers (1 and up), positions in game pixels with y up. The window's own keys (F11, Alt+Enter)
// and its focus and size go to the session.
class WindowInput {
public:
    WindowInput(engine::Input& input, GameSession& session, WindowState& state)
        : input_(input),
          render_(session.render()),
          platform_(session.platform()),
          session_(session),
          state_(state) {}
    ~WindowInput() {
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    }

    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    platform_.Quit();
                    break;
                case SDL_WINDOWEVENT:
                    Window(e.window.event);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    if (auto b = MouseButtonFromSdl(e.button.button)) input_.MouseButtonDown(*b);
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        mouseDown_ = true;
                        input_.FingerDown(engine::Input::kMouseFinger, FromWindow(e.button.x, e.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                        input_.FingerMove(0, FromWindow(e.motion.x, e.motion.y));
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    if (auto b = MouseButtonFromSdl(e.button.button)) input_.MouseButtonUp(*b);
                    if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                        mouseDown_ = false;
                        input_.FingerUp(engine::Input::kMouseFinger, FromWindow(e.button.x, e.button.y));
                    }
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                        input_.PadAdded();
                        engine::Log::Info(std::string("controller connected: ") +
                                          (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
                    }
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                        SDL_GameControllerClose(it->second);
                        pads_.erase(it);
                        input_.PadRemoved();
                        engine::Log::Info("controller disconnected");
                    }
                    break;
                case SDL_CONTROLLERAXISMOTION:
                    input_.PadAxisMoved(PadAxisFromSdl(e.caxis.axis),
                                        static_cast<float>(e.caxis.value) / 32767.0f);
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                    input_.PadButtonDown(PadButtonFromSdl(e.cbutton.button));
                    break;
                case SDL_CONTROLLERBUTTONUP:
                    input_.PadButtonUp(PadButtonFromSdl(e.cbutton.button));
                    break;
                case SDL_FINGERDOWN:
                    input_.FingerDown(FingerId(e.tfinger.fingerId), FromTouch(e.tfinger));
                    break;
                case SDL_FINGERMOTION:
                    input_.FingerMove(FingerId(e.tfinger.fingerId), FromTouch(e.tfinger));
                    break;
                case SDL_FINGERUP:
                    input_.FingerUp(FingerId(e.tfinger.fingerId), FromTouch(e.tfinger));
                    fingers_.erase(e.tfinger.fingerId);
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_F11 ||
                        (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                        if (!e.key.repeat) ToggleFullScreen();
                        break;
                    }
                    if (!e.key.repeat) {
                        if (auto k = KeyFromSdl(e.key.keysym.sym)) input_.KeyDown(*k);
                    }
                    break;
                case SDL_KEYUP:
                    if (auto k = KeyFromSdl(e.key.keysym.sym)) input_.KeyUp(*k);
                    break;
                default:
                    break;
            }
        }
    }

private:
    void Window(Uint8 event) {
        switch (event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                int w = 0, h = 0;
                SDL_GetRendererOutputSize(SDL_GetRenderer(render_.renderer().window()), &w, &h);
                if (w > 0 && h > 0) session_.Resize(w, h);
                break;
            }
            case SDL_WINDOWEVENT_EXPOSED:
                state_.Apply("expose", session_);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                state_.Apply("focus-lost", session_);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                state_.Apply("focus-gained", session_);
                break;
            case SDL_WINDOWEVENT_HIDDEN:
                state_.Apply("hidden", session_);
                break;
            case SDL_WINDOWEVENT_SHOWN:
                state_.Apply("shown", session_);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                state_.Apply("minimized", session_);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                state_.Apply("restored", session_);
                break;
            default:
                break;
        }
    }
    void ToggleFullScreen() {
        SDL_Window* w = render_.renderer().window();
        if (!w) return;
        const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    engine::Vec2 FromWindow(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(render_.renderer().window(), &ww, &wh);
        const float sx = static_cast<float>(render_.renderer().width()) / std::max(ww, 1);
        const float sy = static_cast<float>(render_.renderer().height()) / std::max(wh, 1);
        return {x * sx, render_.renderer().height() - y * sy};
    }
    engine::Vec2 FromTouch(const SDL_TouchFingerEvent& f) const {
        return {f.x * render_.renderer().width(), (1.0f - f.y) * render_.renderer().height()};
    }
    int FingerId(SDL_FingerID id) {
        auto it = fingers_.find(id);
        if (it != fingers_.end()) return it->second;
        int next = 1;
        for (;; ++next) {
            bool used = false;
            for (auto& [k, v] : fingers_) used = used || v == next;
            if (!used) break;
        }
        fingers_[id] = next;
        return next;
    }

    engine::Input& input_;
    engine::RenderSystem& render_;
    engine::Platform& platform_;
    GameSession& session_;
    WindowState& state_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

// Frame times from the wall clock, paced to the target frame rate the game asks for.
class RealClock {
public:
    RealClock() : last_(SDL_GetPerformanceCounter()) {}
    // After a pause the time away is not a frame.
    void Restart() { last_ = SDL_GetPerformanceCounter(); }
    float NextFrameDt() {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        const int fps = engine::Time::targetFrameRate();
        const double wanted = fps > 0 ? 1.0 / fps : 1.0 / 240;
        double elapsed = (SDL_GetPerformanceCounter() - last_) / freq;
        if (elapsed < wanted) {
            SDL_Delay(static_cast<Uint32>((wanted - elapsed) * 1000));
            while ((elapsed = (SDL_GetPerformanceCounter() - last_) / freq) < wanted) {
            }
        }
        last_ = SDL_GetPerformanceCounter();
        return static_cast<float>(std::min(elapsed, kMaxRealFrameSec));
    }

private:
    Uint64 last_;
};

}  // namespace

int RunApplication(int argc, char** argv) {
    CommandLine cl;
    const auto parsed = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), cl);
    if (!parsed.ok) return Fail(parsed.error);
    if (cl.help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (cl.version) {
        std::cout << "drivingschool " << Installation::Version() << "\n";
        return 0;
    }
    StopSignals::Install();

    const std::string dataDir =
        cl.dataDir.value_or(Installation::DataFolderFor(Installation::ProgramDir()).string());
    const std::string prefsFile = cl.prefsFile.value_or(engine::PreferenceStore::DefaultPath());
    const std::string servicesFile = cl.servicesFile.value_or(dataDir + "/services.json");
    OutputPaths outputs;
    outputs.AddInputFile("the preference file", prefsFile);
    outputs.AddInputFile("the lesson progress file", game::ProgressBook::PathBeside(prefsFile));
    outputs.AddInputFile("the consent record", engine::ConsentService::StatePathBeside(prefsFile));
    outputs.AddInputFile("the service settings", servicesFile);
    if (cl.scriptFile) outputs.AddInputFile("the script", *cl.scriptFile);
    outputs.AddInputFolder("the data folder", dataDir);
    std::vector<std::pair<std::string, std::string>> written;
    if (cl.logFile) written.emplace_back("--log", *cl.logFile);
    if (cl.dumpStateFile) written.emplace_back("--dump-state", *cl.dumpStateFile);
    for (const auto& shot : cl.screenshots) written.emplace_back("--screenshot", shot.path);
    for (const auto& [option, path] : written) {
        if (auto clash = outputs.Check(option, path)) return Fail(*clash);
    }

    if (cl.logFile && !engine::Log::OpenFile(*cl.logFile)) return Fail("--log: cannot write " + *cl.logFile);

    engine::DataFolder data(dataDir);
    if (!data.Exists()) return Fail("data folder not found: " + dataDir + " (use --data DIR)");

    std::optional<ScriptPlayer> script;
    if (cl.scriptFile) {
        std::string error;
        script = ScriptPlayer::Load(*cl.scriptFile, error);
        if (!script) return Fail("--script: " + error);
        for (const auto& e : script->events()) {
            if (e.kind != ScriptPlayer::Event::Kind::Screenshot && e.kind != ScriptPlayer::Event::Kind::Dump)
                continue;
            if (auto clash = outputs.Check("--script", e.file)) return Fail(*clash);
        }
    }
    if (cl.servicesFile && !std::filesystem::exists(*cl.servicesFile)) {
        return Fail("--services: no such file " + *cl.servicesFile);
    }

    if (cl.headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    const Uint32 sdlFlags =
        cl.headless ? SDL_INIT_EVENTS
                    : (SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER);
    if (SDL_Init(sdlFlags) != 0) {
        std::fprintf(stderr, "drivingschool: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }

    int result = 0;
    {
        GameSession::Config config;
        config.headless = cl.headless;
        config.dataDir = dataDir;
        config.prefsFile = prefsFile;
        config.servicesFile = servicesFile;
        if (cl.platform) config.platform = *engine::PlatformKindFromName(*cl.platform);
        config.network = cl.network;
        config.size = cl.size.value_or(std::pair{2636, 1080});
        if (!cl.headless && !cl.size) {
            SDL_Rect usable{0, 0, 1464, 600};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 1464, 600};
            config.size = WindowState::LandscapeWindowSize(usable.w, usable.h);
        }
        config.autopilot = cl.autopilot;
        config.keepWindow = cl.windowed;
        GameSession session(config);
        if (!session.ok()) return Fail("cannot open a window or renderer (see the log)");
        engine::Engine& eng = session.engine();
        engine::Input& input = session.input();
        if (cl.scene && !eng.scenes().HasScene(*cl.scene))
            return Fail("--scene: no scene named \"" + *cl.scene + "\"");
        if (!session.Start(cl.scene.value_or("MainMenu"), cl.stage))
            return Fail("the start scene is missing");

        WindowState windowState;
        std::optional<WindowInput> windowInput;
        if (!cl.headless) windowInput.emplace(input, session, windowState);
        RealClock realClock;
        // The script's and --seconds' clock: the session's own time, which runs on while the game
        // is paused (the game's clock stops then), so a paused run still reaches its end.
        double runSec = 0;
        std::vector<ScreenshotRequest> shots = cl.screenshots;
        std::vector<ScriptPlayer::Event> scriptFiles;

        auto takeScreenshot = [&](const std::string& path) {
            if (!session.SaveScreenshot(path)) result = 1;
        };
        const auto resolver = [&eng](const std::string& name) { return ScreenPointOf(eng, name); };

        while (!eng.loop().quitRequested() && !StopSignals::Received()) {
            if (cl.secondsLimit && runSec + 1e-9 >= *cl.secondsLimit) break;
            if (windowInput) {
                // A paused game waits for the window instead of spinning.
                if (session.paused() && !cl.fixedDtSec) SDL_WaitEventTimeout(nullptr, 100);
                windowInput->Pump();
            }
            const bool wasPaused = session.paused();
            const float dt = cl.fixedDtSec ? static_cast<float>(*cl.fixedDtSec) : realClock.NextFrameDt();
            if (script) {
                auto due = script->Apply(runSec + dt, input, resolver);
                for (auto& e : due) {
                    if (e.kind != ScriptPlayer::Event::Kind::Window) {
                        scriptFiles.push_back(std::move(e));
                    } else if (e.window == "resize") {
                        if (SDL_Window* w = session.render().renderer().window())
                            SDL_SetWindowSize(w, e.size.first, e.size.second);
                        session.Resize(e.size.first, e.size.second);
                    } else {
                        windowState.Apply(e.window, session);
                    }
                }
            }
            if (wasPaused && !session.paused() && !cl.fixedDtSec) realClock.Restart();
            runSec += dt;
            session.Frame(dt);
            // The window lost its picture: a paused game, or one whose frames have not changed,
            // shows the last frame again.
            if (windowState.TakeRepaintRequest()) session.render().renderer().Repaint();

            const double now = engine::Time::timeAsDouble() + 1e-6;
            for (auto it = shots.begin(); it != shots.end();) {
                if (it->timeSec <= now) {
                    takeScreenshot(it->path);
                    it = shots.erase(it);
                } else {
                    ++it;
                }
            }
            for (const auto& e : scriptFiles) {
                if (e.kind == ScriptPlayer::Event::Kind::Screenshot)
                    takeScreenshot(e.file);
                else
                    WriteStateDump(eng, e.file);
            }
            scriptFiles.clear();
        }
        for (const auto& shot : shots) {
            engine::Log::Warning("no frame at t=" + std::to_string(shot.timeSec) + " for screenshot " +
                                 shot.path);
        }
        if (cl.dumpStateFile && !WriteStateDump(eng, *cl.dumpStateFile)) result = 1;
        if (const int signalNumber = StopSignals::Received()) {
            // Every preference was written when it changed; nothing more is owed before exiting.
            engine::Log::Info("stopped by signal " + std::to_string(signalNumber));
            result = 128 + signalNumber;
        }
    }
    SDL_Quit();
    engine::Log::CloseFile();
    return result;
}

}  // namespace app
