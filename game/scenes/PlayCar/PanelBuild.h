#pragma once

#include "engine/core/Scene.h"

namespace engine {
class SceneObject;
}

namespace game {

struct CarParts;
struct DrivingControls;
class GameOverPlacement;
class LoadSelectScene;

// How an attempt ends on the screen: the clear effect and the return to the selection screen,
// the banner, the crash effect and the game-over panel with its summary and buttons.
struct EndPanels {
    engine::SceneObject* loadSelect = nullptr;
    LoadSelectScene* loadSelectScene = nullptr;
    engine::SceneObject* clearEffect = nullptr;
    engine::SceneObject* banner = nullptr;
    engine::SceneObject* panel = nullptr;
    engine::SceneObject* replayButton = nullptr;
    engine::SceneObject* titleButton = nullptr;
    engine::SceneObject* crashEffect = nullptr;
    // Keeps the panel off the car; told what else it should rather not cover.
    GameOverPlacement* placement = nullptr;
};

EndPanels BuildEndPanels(engine::Scene& scene, engine::SceneObject& canvas, const CarParts& car,
                         const DrivingControls& controls);

}  // namespace game
