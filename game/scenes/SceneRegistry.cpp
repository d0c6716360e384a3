#include "game/scenes/SceneRegistry.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/scenes/PlayCarScene.h"
#include "game/scenes/SceneBuild.h"

namespace game {
namespace {

const engine::Color kBackdrop = engine::Color::RGBA8(38, 44, 56);
const engine::Color kAccent = engine::Color::RGBA8(255, 176, 32);

// An autopilot run ends when the driving scene hands back to the selection screen.
class QuitOnArrival : public engine::Component {
public:
    void Start() override {
        engine::Log::Info("autopilot: arrived at " + sceneObject().scene().name() + "; ending the run");
        engine::Platform::Current().Quit();
    }
};

void BuildStart(engine::Scene& scene) {
    scene.CreateObject("DataManager").AddComponent<DataManager>();
}

// Shown until the real menu exists: the game's name and a way on to driving.
void BuildTitlePlaceholder(engine::Scene& scene, const std::string& title) {
    engine::SceneObject& canvas = CreateCanvas(scene, "Canvas");
    engine::SceneObject& back = CreateUi(scene, "Backdrop", canvas, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
    AddImage(back, nullptr, kBackdrop).raycastTarget = false;
    engine::SceneObject& name = CreateUi(scene, "Title", canvas, {{0.1f, 0.6f}, {0.9f, 0.85f}, {0, 0}, {0, 0}});
    AddLabel(name, title, 96, kAccent);
    engine::SceneObject& free = CreateUi(scene, "ClickFreeParking", canvas, {{0.4f, 0.3f}, {0.6f, 0.42f}, {0, 0}, {0, 0}});
    AddImage(free, SpriteNamed("button_plain"));
    free.AddComponent<engine::Button>().onClick = [&scene] {
        DataManager::Instance()->satageNow = "free_parking";
        if (scene.manager().HasScene("PlayCar")) scene.manager().LoadScene("PlayCar");
    };
    engine::SceneObject& label = CreateUi(scene, "Label", free, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
    AddLabel(label, "Free parking", 40);
}

}  // namespace

void RegisterScenes(engine::SceneManager& scenes, const SceneOptions& options) {
    scenes.Register(kStartSceneName, BuildStart);
    scenes.Register("MainMenu", [](engine::Scene& s) { BuildTitlePlaceholder(s, "Driving School"); });
    scenes.Register("SelectStage", [options](engine::Scene& s) {
        BuildTitlePlaceholder(s, "Select a lesson");
        if (options.autopilot) s.CreateObject("AutopilotEnd").AddComponent<QuitOnArrival>();
    });
    scenes.Register("PlayCar", [options](engine::Scene& s) { BuildPlayCarScene(s, options); });
}

}  // namespace game
