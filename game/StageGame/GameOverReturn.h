#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "game/Learning/DriveRecord.h"

namespace engine {
class AudioSource;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

// Brings the driving scene back to the game-over panel of an attempt that ended before the scene
// was loaded again (the player watched its replay and came back): the car and the view where the
// crash left them, the controls hidden, the panel and the banner shown, and no second crash
// effect or sound. It acts on the first frame, after the scene's set-up has put everything at
// the start.
class GameOverReturn : public engine::Component {
public:
    // Given by the scene builder when the scene is entered back from the replay.
    std::optional<DriveArchive::PanelReturn> returning;
    engine::Transform* carTransform = nullptr;
    engine::Transform* cameraTransform = nullptr;
    engine::AudioSource* idleAudio = nullptr;
    engine::AudioSource* backgroundAudio = nullptr;
    engine::SceneObject* gameOverPannelObject = nullptr;
    engine::SceneObject* bannerAdMobObject = nullptr;

    void Update() override;
};

}  // namespace game
