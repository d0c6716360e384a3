#include "app/Application.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include <unistd.h>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/MemoryReturn.h"
#include "app/Installation.h"
#include "app/OutputPaths.h"
#include "app/ScriptPlayer.h"
#include "app/SdlBackend.h"
#include "app/StateDump.h"
#include "app/StopSignals.h"
#include "app/WindowState.h"
#include "engine/core/Engine.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerFiles.h"
#include "engine/platform/PlayerFilesLock.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Screen.h"

namespace app {
namespace {

constexpr int kExitBadArgument = 2;

// Where rasterised sprites are kept between runs: beside the data folder when the game runs
// from a folder of its own (the build, an unpacked copy) and may write there, else the player's
// cache folder. Nothing when neither can be had.
std::string SpriteCacheFolder(const std::filesystem::path& dataDir) {
#ifdef __EMSCRIPTEN__
    // A browser page's files live in its memory and go with the page: a cache there would only
    // hold every rasterised sprite twice.
    (void)dataDir;
    return "";
#else
    namespace fs = std::filesystem;
    const fs::path programDir = Installation::ProgramDir();
    std::error_code ec;
    if (fs::equivalent(dataDir, programDir / "data", ec) && ::access(programDir.c_str(), W_OK) == 0)
        return (programDir / "cache" / "sprites").string();
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return (fs::path(xdg) / "drivingschool" / "sprites").string();
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return (fs::path(home) / ".cache" / "drivingschool" / "sprites").string();
    return "";
#endif
}

int Fail(const std::string& line) {
    std::fprintf(stderr, "drivingschool: %s\n", engine::Log::OneLine(line).c_str());
    return kExitBadArgument;
}

}  // namespace

// Everything a run holds from its start to its end, in the order it was made (and is undone).
struct ApplicationRun::State {
    CommandLine cl;
    Pacing pacing = Pacing::Desktop;
    std::optional<engine::PlayerFiles> playerFiles;
    std::optional<ScriptPlayer> script;
    std::optional<engine::PlayerFilesLock> filesLock;
    bool sdlStarted = false;
    std::unique_ptr<GameSession> session;
    WindowState windowState;
    std::optional<WindowInput> windowInput;
    // A window's frames are paced by sleeping, never by spinning.
    std::optional<engine::FramePacer> realClock;
    // A browser paces the frames itself (its display's refresh, whatever the game asks for): the
    // time since the last frame is all there is to measure.
    engine::FramePacer::Clock::time_point lastBrowserFrame = engine::FramePacer::Clock::now();
    // The script's and --seconds' clock: the session's own time, which runs on while the game
    // is paused (the game's clock stops then), so a paused run still reaches its end.
    double runSec = 0;
    std::vector<ScreenshotRequest> shots;
    std::vector<ScriptPlayer::Event> scriptFiles;
    double lastFrameMs = 0;
    // After a scene load the old scene's memory is given back, once its frame is over.
    bool sceneLoaded = false;
    // The frame count when the scene came in, until a frame of it has been drawn; then what only
    // the scene before drew goes.
    std::optional<uint64_t> sceneLoadedAtFrame;
    int loadedHandler = -1;
    int result = 0;
    bool started = false;  // the first scene is loading: the end owes its dump and screenshots
    bool finished = false;

    float BrowserFrameDt() {
        const auto now = engine::FramePacer::Clock::now();
        const double dt = std::chrono::duration<double>(now - lastBrowserFrame).count();
        lastBrowserFrame = now;
        return static_cast<float>(std::clamp(dt, 0.0, engine::FramePacer::kMaxFrameSec));
    }

    void TakeScreenshot(const std::string& path) {
        if (!session->SaveScreenshot(path)) result = 1;
    }
};

ApplicationRun::ApplicationRun(std::unique_ptr<State> state) : state_(std::move(state)) {}

ApplicationRun::~ApplicationRun() {
    if (state_ && !state_->finished) Finish();
}

std::unique_ptr<ApplicationRun> ApplicationRun::Start(int argc, char** argv, Pacing pacing, int& exitStatus) {
    auto st = std::make_unique<State>();
    st->pacing = pacing;
    CommandLine& cl = st->cl;
    exitStatus = 0;
    const auto parsed = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), cl);
    if (!parsed.ok) {
        exitStatus = Fail(parsed.error);
        return nullptr;
    }
    if (cl.help) {
        std::cout << CommandLine::Usage();
        return nullptr;
    }
    if (cl.version) {
        std::cout << "drivingschool " << Installation::Version() << "\n";
        return nullptr;
    }
    StopSignals::Install();
    auto fail = [&exitStatus](const std::string& line) {
        exitStatus = Fail(line);
        return nullptr;
    };
    MemoryReturn::Configure();

    const std::string dataDir =
        cl.dataDir.value_or(Installation::DataFolderFor(Installation::ProgramDir()).string());
    const std::string prefsFile = cl.prefsFile.value_or(engine::PreferenceStore::DefaultPath());
    const std::string servicesFile = cl.servicesFile.value_or(dataDir + "/services.json");
    const engine::PlayerFiles& playerFiles = st->playerFiles.emplace(prefsFile);
    if (auto clash = OutputPaths::CheckPreferencePath(playerFiles)) return fail(*clash);
    OutputPaths outputs;
    outputs.AddPlayerFiles(playerFiles);
    outputs.AddInputFile("the service settings", servicesFile);
    if (cl.scriptFile) outputs.AddInputFile("the script", *cl.scriptFile);
    outputs.AddInputFolder("the data folder", dataDir);
    std::vector<std::pair<std::string, std::string>> written;
    if (cl.logFile) written.emplace_back("--log", *cl.logFile);
    if (cl.dumpStateFile) written.emplace_back("--dump-state", *cl.dumpStateFile);
    for (const auto& shot : cl.screenshots) written.emplace_back("--screenshot", shot.path);
    for (const auto& [option, path] : written) {
        if (auto clash = outputs.Check(option, path)) return fail(*clash);
    }

    if (cl.logFile && !engine::Log::OpenFile(*cl.logFile)) return fail("--log: cannot write " + *cl.logFile);

    engine::DataFolder data(dataDir);
    if (!data.Exists()) return fail("data folder not found: " + dataDir + " (use --data DIR)");

    if (cl.scriptFile) {
        std::string error;
        st->script = ScriptPlayer::Load(*cl.scriptFile, error);
        if (!st->script) return fail("--script: " + error);
        for (const auto& e : st->script->events()) {
            if (e.kind != ScriptPlayer::Event::Kind::Screenshot && e.kind != ScriptPlayer::Event::Kind::Dump)
                continue;
            if (auto clash = outputs.Check("--script", e.file)) return fail(*clash);
        }
    }
    if (cl.servicesFile && !std::filesystem::exists(*cl.servicesFile)) {
        return fail("--services: no such file " + *cl.servicesFile);
    }
    // Before anything reads the player's files: a second game on them changes nothing.
    const engine::PlayerFilesLock& filesLock = st->filesLock.emplace(playerFiles);
    if (filesLock.state() == engine::PlayerFilesLock::State::HeldElsewhere) return fail(filesLock.message());
    if (filesLock.state() == engine::PlayerFilesLock::State::Unavailable)
        engine::Log::Warning(filesLock.message());

    if (!StartSdl(cl.headless)) {
        exitStatus = 1;
        return nullptr;
    }
    st->sdlStarted = true;
    // From here on the run owns SDL: whatever ends it early goes through Finish.
    std::unique_ptr<ApplicationRun> run(new ApplicationRun(std::move(st)));
    State& s = *run->state_;
    auto failRun = [&](const std::string& line) {
        run->Finish();
        exitStatus = Fail(line);
        return nullptr;
    };

    GameSession::Config config;
    config.headless = cl.headless;
    config.dataDir = dataDir;
    config.prefsFile = prefsFile;
    config.servicesFile = servicesFile;
    if (cl.platform) config.platform = *engine::PlatformKindFromName(*cl.platform);
    config.network = cl.network;
    config.renderer = cl.renderer == "gpu"        ? engine::Renderer::Choice::Gpu
                      : cl.renderer == "software" ? engine::Renderer::Choice::Software
                                                  : engine::Renderer::Choice::Auto;
    config.spriteCacheDir = SpriteCacheFolder(dataDir);
    config.size = cl.size.value_or(std::pair{2636, 1080});
    if (!cl.headless && !cl.size) config.size = DesktopWindowSize();
    config.autopilot = cl.autopilot;
    config.keepWindow = cl.windowed;
    s.session = std::make_unique<GameSession>(config);
    GameSession& session = *s.session;
    if (!session.ok()) return failRun("cannot open a window or renderer (see the log)");
    if (cl.scene && !session.engine().scenes().HasScene(*cl.scene))
        return failRun("--scene: no scene named \"" + *cl.scene + "\"");
    if (!session.Start(cl.scene.value_or("MainMenu"), cl.stage)) return failRun("the start scene is missing");

    if (!cl.headless) s.windowInput.emplace(session.input(), session, s.windowState);
    if (pacing == Pacing::Desktop) s.realClock.emplace();
    s.lastBrowserFrame = engine::FramePacer::Clock::now();
    s.shots = cl.screenshots;
    s.loadedHandler =
        session.engine().scenes().AddSceneLoadedHandler([state = &s](engine::Scene&) {
            state->sceneLoaded = true;
            engine::Renderer& renderer = state->session->render().renderer();
            renderer.ScreenChanged();
            state->sceneLoadedAtFrame = renderer.frameCount();
        });
    s.started = true;
    return run;
}

bool ApplicationRun::Frame() {
    State& s = *state_;
    if (s.finished) return false;
    const CommandLine& cl = s.cl;
    GameSession& session = *s.session;
    engine::Engine& eng = session.engine();
    if (eng.loop().quitRequested() || StopSignals::Received()) return false;
    if (cl.secondsLimit && s.runSec + 1e-9 >= *cl.secondsLimit) return false;
    if (s.windowInput) {
        // A paused game waits for the window instead of spinning (a browser stops calling).
        if (session.paused() && !cl.fixedDtSec && s.pacing == Pacing::Desktop) s.windowInput->WaitForEvent();
        s.windowInput->Pump();
    }
    const bool wasPaused = session.paused();
    const float dt = cl.fixedDtSec          ? static_cast<float>(*cl.fixedDtSec)
                     : s.realClock          ? s.realClock->NextFrameDt(engine::Time::targetFrameRate())
                                            : s.BrowserFrameDt();
    const auto workStart = engine::FramePacer::Clock::now();
    if (s.script) {
        const auto resolver = [&eng](const std::string& name) { return ScreenPointOf(eng, name); };
        auto due = s.script->Apply(s.runSec + dt, session.input(), resolver);
        for (auto& e : due) {
            if (e.kind != ScriptPlayer::Event::Kind::Window) {
                s.scriptFiles.push_back(std::move(e));
            } else if (e.window == "resize") {
                ResizeWindow(session, e.size.first, e.size.second);
            } else {
                s.windowState.Apply(e.window, session);
            }
        }
    }
    if (wasPaused && !session.paused() && !cl.fixedDtSec) {
        // After a pause the time away is not a frame.
        if (s.realClock) s.realClock->Restart();
        s.lastBrowserFrame = engine::FramePacer::Clock::now();
    }
    s.runSec += dt;
    session.Frame(dt);
    engine::Renderer& renderer = session.render().renderer();
    if (s.sceneLoaded) {
        s.sceneLoaded = false;
        MemoryReturn::Release();
    }
    if (s.sceneLoadedAtFrame && renderer.frameCount() > *s.sceneLoadedAtFrame) {
        s.sceneLoadedAtFrame.reset();
        renderer.KeepOnlyLastFrameTextures();
        MemoryReturn::Release();
    }
    MemoryReturn::Tick();
    // The window lost its picture: a paused game, or one whose frames have not changed,
    // shows the last frame again.
    if (s.windowState.TakeRepaintRequest()) session.render().renderer().Repaint();

    const double now = engine::Time::timeAsDouble() + 1e-6;
    for (auto it = s.shots.begin(); it != s.shots.end();) {
        if (it->timeSec <= now) {
            s.TakeScreenshot(it->path);
            it = s.shots.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& e : s.scriptFiles) {
        if (e.kind == ScriptPlayer::Event::Kind::Screenshot)
            s.TakeScreenshot(e.file);
        else if (!WriteStateDump(eng, e.file))
            s.result = 1;
    }
    s.scriptFiles.clear();
    s.lastFrameMs =
        std::chrono::duration<double, std::milli>(engine::FramePacer::Clock::now() - workStart).count();
    return true;
}

int ApplicationRun::Finish() {
    State& s = *state_;
    if (s.finished) return s.result;
    s.finished = true;
    if (s.started) {
        for (const auto& shot : s.shots) {
            engine::Log::Warning("no frame at t=" + std::to_string(shot.timeSec) + " for screenshot " +
                                 shot.path);
        }
        if (s.cl.dumpStateFile && !WriteStateDump(s.session->engine(), *s.cl.dumpStateFile)) s.result = 1;
        if (const int signalNumber = StopSignals::Received()) {
            // Every preference was written when it changed; nothing more is owed before exiting.
            engine::Log::Info("stopped by signal " + std::to_string(signalNumber));
            s.result = 128 + signalNumber;
        }
    }
    if (s.session && s.loadedHandler >= 0) s.session->engine().scenes().RemoveSceneLoadedHandler(s.loadedHandler);
    s.windowInput.reset();
    s.session.reset();
    if (s.sdlStarted) StopSdl();
    // A log that could not be written is a failed run, not a silent one.
    if (std::string logError; !engine::Log::CloseFile(&logError)) {
        std::fprintf(stderr, "drivingschool: --log: cannot write %s: %s\n", s.cl.logFile->c_str(),
                     logError.c_str());
        if (s.result == 0) s.result = 1;
    }
    return s.result;
}

double ApplicationRun::lastFrameMs() const {
    return state_->lastFrameMs;
}

GameSession* ApplicationRun::session() {
    return state_->finished ? nullptr : state_->session.get();
}

int RunApplication(int argc, char** argv) {
    int status = 0;
    auto run = ApplicationRun::Start(argc, argv, ApplicationRun::Pacing::Desktop, status);
    if (!run) return status;
    while (run->Frame()) {
    }
    return run->Finish();
}

}  // namespace app
