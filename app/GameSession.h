#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/platform/PlayerFiles.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/AdService.h"
#include "engine/services/ConsentService.h"
#include "engine/services/ServiceSettings.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "game/GameManager/LaunchOptions.h"
#include "game/Learning/DriveRecord.h"
#include "game/Learning/LearningSettings.h"
#include "game/Learning/ProgressBook.h"

namespace app {

// Everything one run of the game needs, wired together: the engine with its services (data
// folder, preferences, platform, input, renderer, UI, physics, audio, ad and consent settings)
// and the game's scenes. The program runs one; in-process tests run one per test.
class GameSession {
public:
    struct Config {
        bool headless = true;
        std::string dataDir;
        std::string prefsFile;
        std::string servicesFile;  // empty: DATA/services.json
        engine::PlatformKind platform = engine::PlatformKind::Other;
        std::optional<bool> network;
        std::pair<int, int> size{2636, 1080};
        bool autopilot = false;
        engine::Renderer::Choice renderer = engine::Renderer::Choice::Auto;  // a window's renderer
        std::string spriteCacheDir;  // rasterised sprites kept between runs; empty keeps none
        bool keepWindow = false;  // a windowed player keeps the window when the game asks for full screen
    };

    explicit GameSession(const Config& config);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // False when the renderer could not be made (logged).
    bool ok() const { return ok_; }

    // Loads the start scene; the state object then goes to `firstScene` with `stage` chosen.
    bool Start(const std::string& firstScene = "MainMenu", std::optional<std::string> stage = std::nullopt);
    // One frame; nothing at all while the game is paused (the clock, the physics and the drawing
    // stand still).
    void Frame(float dtSec);
    // A window that is hidden, minimised or out of focus pauses the game; sounds pause with it
    // and go on where they were.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // The window's drawing surface is now this size (a real window measures its own): the
    // renderer, the screen and the scene's layout follow.
    void Resize(int width, int height);
    // Frames of `dtSec` until `seconds` of game time have passed since now.
    void Run(double seconds, float dtSec = 1.0f / 60);
    bool SaveScreenshot(const std::string& path);

    engine::Engine& engine() { return engine_; }
    engine::Input& input() { return input_; }
    engine::Platform& platform() { return platform_; }
    engine::PreferenceStore& prefs() { return prefs_; }
    const engine::PlayerFiles& files() const { return files_; }
    game::ProgressBook& progress() { return progress_; }
    game::LearningSettings& learningSettings() { return learning_; }
    game::DriveArchive& drives() { return drives_; }
    engine::RenderSystem& render() { return *render_; }
    engine::AdService& ads() { return *ads_; }
    engine::ConsentService& consent() { return *consent_; }
    engine::Screen& screen() { return *screen_; }
    const Config& config() const { return config_; }

private:
    Config config_;
    engine::Engine engine_;
    engine::DataFolder data_;
    // Where every file of the player's lies, beside the preference file.
    engine::PlayerFiles files_;
    engine::PreferenceStore prefs_;
    // The learning aids' own files beside the preferences, and this run's recorded drives.
    game::ProgressBook progress_;
    game::LearningSettings learning_;
    game::DriveArchive drives_;
    engine::Platform platform_;
    engine::Input input_;
    // Where the start scene leads, as Start was told.
    game::LaunchOptions launch_;
    engine::ServiceSettings settings_;
    std::unique_ptr<engine::AdService> ads_;
    std::unique_ptr<engine::ConsentService> consent_;
    std::unique_ptr<engine::RenderSystem> render_;
    std::unique_ptr<engine::Screen> screen_;
    std::unique_ptr<engine::UISystem> ui_;
    std::unique_ptr<engine::PhysicsWorld> physics_;
    std::unique_ptr<engine::AudioSystem> audio_;
    bool ok_ = false;
    bool paused_ = false;
};

}  // namespace app
