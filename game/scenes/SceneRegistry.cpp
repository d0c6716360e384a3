#include "game/scenes/SceneRegistry.h"

#include <algorithm>
#include <array>
#include <functional>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/GameManager/LaunchOptions.h"
#include "game/Main/GameTexts.h"
#include "game/StageGame/StartSetUp.h"
#include "game/Test/AudioLoopTest.h"
#include "game/Test/AudioTest.h"
#include "game/scenes/DriveReplayScene.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/PlayCarScene.h"
#include "game/scenes/PackWaitScene.h"
#include "game/scenes/PlayVideoScene.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/SelectStageScene.h"

namespace game {
namespace {

const engine::Color kBackdrop = engine::Color::RGBA8(38, 44, 56);
const engine::Color kAccent = engine::Color::RGBA8(255, 176, 32);

// An autopilot run started in the driving scene ends when it hands back to the selection screen.
// A run started elsewhere (a lecture first, or the menus) plays the flow through, round after
// round, until its script or --seconds ends it.
class QuitOnArrival : public engine::Component {
public:
    void Start() override {
        if (LaunchOptions::Current().firstScene != "PlayCar") return;
        engine::Log::Info("autopilot: arrived at " + sceneObject().scene().name() + "; ending the run");
        engine::Platform::Current().Quit();
    }
};

void BuildStart(engine::Scene& scene) {
    scene.CreateObject("DataManager").AddComponent<DataManager>();
}

// Text sizes are given for the 1080-line reference screen.
int TextSize(int pixelsAt1080) {
    return std::max(8, static_cast<int>(pixelsAt1080 * engine::Canvas::ScreenSize().y / 1080.0f));
}

// A trial scene for the sound components, reached only from the command line
// (--scene AudioTrial): a test tone looped with a fade-in, and a button that plays a click.
void BuildAudioTrial(engine::Scene& scene) {
    engine::AudioLibrary* library = engine::AudioLibrary::Current();
    auto clip = [library](const char* name) { return library ? library->Get(name) : nullptr; };
    engine::SceneObject& loopObj = scene.CreateObject("AudioLoop");
    auto& loopSource = loopObj.AddComponent<engine::AudioSource>();
    loopSource.clip = clip("beep_test");
    loopSource.playOnAwake = true;
    auto& loop = loopObj.AddComponent<AudioLoopTest>();
    loop.audioSource = &loopSource;
    loop.crossfadeDuration = 2;

    engine::SceneObject& clickObj = scene.CreateObject("AudioClick");
    clickObj.AddComponent<engine::AudioSource>().clip = clip("button");

    engine::SceneObject& canvas = CreateCanvas(scene, "Canvas");
    engine::SceneObject& back = CreateUi(scene, "Backdrop", canvas, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
    AddImage(back, nullptr, kBackdrop).raycastTarget = false;
    engine::SceneObject& title =
        CreateUi(scene, "Title", canvas, {{0.1f, 0.65f}, {0.9f, 0.85f}, {0, 0}, {0, 0}});
    AddLabel(title, GameText("sound_trial_title"), TextSize(72), kAccent).font = GameTextFont();
    engine::SceneObject& button =
        CreateUi(scene, "clickAudioTest", canvas, {{0.4f, 0.3f}, {0.6f, 0.42f}, {0, 0}, {0, 0}});
    AddImage(button, SpriteNamed("button_plain"));
    auto& test = button.AddComponent<AudioTest>();
    test.audioTestObject = &clickObj;
    button.AddComponent<engine::Button>().onClick = [&test] { test.clickAudioTest(); };
    engine::SceneObject& label = CreateUi(scene, "Label", button, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
    AddLabel(label, GameText("sound_trial_play"), TextSize(36)).font = GameTextFont();
}

}  // namespace

void RegisterScenes(engine::SceneManager& scenes, const SceneOptions& options) {
    scenes.Register(kStartSceneName, BuildStart);
    scenes.Register("MainMenu", BuildMainMenuScene);
    scenes.Register("SelectStage", [options](engine::Scene& s) {
        BuildSelectStageScene(s);
        if (options.autopilot) s.CreateObject("AutopilotEnd").AddComponent<QuitOnArrival>();
    });
    scenes.Register("AudioTrial", BuildAudioTrial);
    scenes.Register("PlayCar", [options](engine::Scene& s) { BuildPlayCarScene(s, options); });
    scenes.Register("DriveReplay", BuildDriveReplayScene);
    scenes.Register("PlayVideo", BuildPlayVideoScene);
    InstallPackGate(scenes);
}

}  // namespace game
