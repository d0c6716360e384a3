#include "app/GameSession.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/video/VideoPlayer.h"
#include "game/GameManager/LaunchOptions.h"
#include "game/Main/ServiceTexts.h"
#include "game/scenes/SceneRegistry.h"

namespace app {

using FileKind = engine::PlayerFiles::Kind;

GameSession::GameSession(const Config& config)
    : config_(config),
      data_(config.dataDir),
      files_(config.prefsFile.empty() ? engine::PreferenceStore::DefaultPath() : config.prefsFile),
      prefs_(files_.givenPreferences()),
      progress_(files_.path(FileKind::Progress)),
      learning_(files_.path(FileKind::LearningSettings)),
      settings_(engine::ServiceSettings::Load(config.servicesFile.empty() ? config.dataDir + "/services.json"
                                                                          : config.servicesFile)) {
    platform_.SetKind(config.platform);
    // On the simulated clock the lecture player waits for its decoder, so every run sees the
    // same pictures at the same game times; real-time play never waits.
    engine::VideoPlayer::SetWaitForDecoding(config.headless);
    platform_.ForceNetwork(config.network);
    engine_.SetService<engine::DataFolder>(&data_);
    engine_.SetService<engine::PreferenceStore>(&prefs_);
    engine_.SetService<game::ProgressBook>(&progress_);
    engine_.SetService<game::LearningSettings>(&learning_);
    engine_.SetService<game::SettingsStore>(&learning_.store());
    // Older games kept the key list's flag among the preferences.
    learning_.store().TakeOver(prefs_, game::SettingsStore::kKeyLegend);
    engine_.SetService<game::DriveArchive>(&drives_);
    engine_.SetService<engine::Platform>(&platform_);
    engine_.SetService<engine::Input>(&input_);
    engine_.SetService<game::LaunchOptions>(&launch_);
    engine_.SetService<engine::ServiceSettings>(&settings_);
    // The house-ad and consent services answer between frames; their texts are the game's.
    ads_ = std::make_unique<engine::AdService>(engine_, settings_, game::ServiceTexts());
    consent_ = std::make_unique<engine::ConsentService>(engine_, settings_, files_.path(FileKind::Consent),
                                                        game::ServiceTexts());
    engine_.SetService<engine::AdService>(ads_.get());
    engine_.SetService<engine::ConsentService>(consent_.get());

    engine::Renderer::Options ro;
    ro.headless = config.headless;
    ro.choice = config.renderer;
    ro.spriteDiskCacheDir = config.spriteCacheDir;
    ro.width = config.size.first;
    ro.height = config.size.second;
    render_ = std::make_unique<engine::RenderSystem>(engine_, ro, &data_);
    if (!render_->renderer().ok()) return;
    // Headless runs draw only the frames that are looked at.
    render_->SetRenderEveryFrame(!config.headless);
    platform_.SetScreenSize(render_->renderer().width(), render_->renderer().height());
    screen_ = std::make_unique<engine::Screen>(render_->renderer().width(), render_->renderer().height());
    engine_.SetService<engine::Screen>(screen_.get());

    ui_ = std::make_unique<engine::UISystem>(engine_);
    physics_ = std::make_unique<engine::PhysicsWorld>(engine_);
    audio_ = std::make_unique<engine::AudioSystem>(
        engine_,
        config.headless ? engine::AudioSystem::Backend::Silent : engine::AudioSystem::Backend::Device,
        config.dataDir + "/audio");

    platform_.onQuit = [this] { engine_.loop().RequestQuit(); };
    if (!config.headless) {
        SDL_Window* window = render_->renderer().window();
        // On a desktop the game plays in its window; the player picks full screen (F11). The
        // phone platforms ask for it, as the game does on a phone.
        const bool keepWindow = config.keepWindow || config.platform == engine::PlatformKind::Other;
        platform_.onFullScreen = [window, keepWindow](bool on) {
            if (window && !keepWindow)
                SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        };
        platform_.onScreenSleepDisabled = [](bool disabled) {
            disabled ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        };
    }
    // Finished reads of the data folder complete on the main thread, before frame tasks look.
    engine_.loop().AddHook(engine::MainLoop::Phase::Input, [this] { data_.PumpCompleted(); });
    game::RegisterScenes(engine_.scenes(), game::SceneOptions{config.autopilot});
    ok_ = true;
}

GameSession::~GameSession() {
    // Scenes end first, while every service their components may touch is still there.
    engine_.scenes().UnloadAll();
    audio_.reset();
    physics_.reset();
    ui_.reset();
    render_.reset();
}

bool GameSession::Start(const std::string& firstScene, std::optional<std::string> stage) {
    if (!engine_.scenes().HasScene(firstScene)) {
        engine::Log::Error("no scene named \"" + firstScene + "\"");
        return false;
    }
    launch_.firstScene = firstScene;
    launch_.stage = std::move(stage);
    return engine_.scenes().LoadSceneNow(game::kStartSceneName);
}

void GameSession::Frame(float dtSec) {
    if (!paused_) engine_.loop().Frame(dtSec);
}

void GameSession::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (audio_) audio_->mixer().SetPaused(paused);
    engine::Log::Info(paused ? "paused" : "resumed");
}

void GameSession::Resize(int width, int height) {
    if (!ok_ || width <= 0 || height <= 0) return;
    render_->renderer().OnResize(width, height);
    const int w = render_->renderer().width(), h = render_->renderer().height();
    platform_.SetScreenSize(w, h);
    screen_->SetSize(w, h);
}

void GameSession::Run(double seconds, float dtSec) {
    const double end = engine::Time::timeAsDouble() + seconds - 1e-6;
    // A paused game's clock stands still: there is nothing to wait for.
    while (engine::Time::timeAsDouble() < end && !engine_.loop().quitRequested() && !paused_) Frame(dtSec);
}

bool GameSession::SaveScreenshot(const std::string& path) {
    if (config_.headless) render_->RenderNow();
    return render_->renderer().SaveScreenshot(path);
}

}  // namespace app
