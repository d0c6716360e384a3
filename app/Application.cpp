#include "app/Application.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include <unistd.h>

#include "app/CommandLine.h"
#include "app/GameSession.h"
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
}

int Fail(const std::string& line) {
    std::fprintf(stderr, "drivingschool: %s\n", engine::Log::OneLine(line).c_str());
    return kExitBadArgument;
}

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
    const engine::PlayerFiles playerFiles(prefsFile);
    if (auto clash = OutputPaths::CheckPreferencePath(playerFiles)) return Fail(*clash);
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
    // Before anything reads the player's files: a second game on them changes nothing.
    const engine::PlayerFilesLock filesLock(playerFiles);
    if (filesLock.state() == engine::PlayerFilesLock::State::HeldElsewhere) return Fail(filesLock.message());
    if (filesLock.state() == engine::PlayerFilesLock::State::Unavailable)
        engine::Log::Warning(filesLock.message());

    if (!StartSdl(cl.headless)) return 1;

    int result = 0;
    {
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
        // A window's frames are paced by sleeping, never by spinning.
        engine::FramePacer realClock;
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
                if (session.paused() && !cl.fixedDtSec) windowInput->WaitForEvent();
                windowInput->Pump();
            }
            const bool wasPaused = session.paused();
            const float dt = cl.fixedDtSec ? static_cast<float>(*cl.fixedDtSec) : realClock.NextFrameDt(engine::Time::targetFrameRate());
            if (script) {
                auto due = script->Apply(runSec + dt, input, resolver);
                for (auto& e : due) {
                    if (e.kind != ScriptPlayer::Event::Kind::Window) {
                        scriptFiles.push_back(std::move(e));
                    } else if (e.window == "resize") {
                        ResizeWindow(session, e.size.first, e.size.second);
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
                else if (!WriteStateDump(eng, e.file))
                    result = 1;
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
    StopSdl();
    // A log that could not be written is a failed run, not a silent one.
    if (std::string logError; !engine::Log::CloseFile(&logError)) {
        std::fprintf(stderr, "drivingschool: --log: cannot write %s: %s\n", cl.logFile->c_str(),
                     logError.c_str());
        if (result == 0) result = 1;
    }
    return result;
}

}  // namespace app
