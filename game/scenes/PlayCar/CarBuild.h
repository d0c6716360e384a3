#pragma once

#include "engine/core/Scene.h"
#include "game/scenes/SceneOptions.h"

namespace engine {
class AudioSource;
class Camera;
class SceneObject;
}  // namespace engine

namespace game {

class AttemptRecorder;
class CarMove;
class ViewAhead;

// The driving scene's world apart from the courses: the camera, the car with its body, tyres,
// lights, sounds and recorder, the tyre tracks and the guide lines.
struct CarParts {
    engine::SceneObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    ViewAhead* viewAhead = nullptr;
    engine::SceneObject* car = nullptr;
    CarMove* carMove = nullptr;
    AttemptRecorder* recorder = nullptr;
    engine::SceneObject* body = nullptr;
    engine::SceneObject* tireLeft = nullptr;
    engine::SceneObject* tireRight = nullptr;
    engine::SceneObject* breakLight = nullptr;
    engine::SceneObject* reverseLight = nullptr;
    engine::AudioSource* idleAudio = nullptr;
    engine::AudioSource* backgroundAudio = nullptr;
    engine::AudioSource* crashAudio = nullptr;
};

CarParts BuildCar(engine::Scene& scene, const SceneOptions& options);

// The car's own component wired to what the other builders made.
void WireCarMove(const CarParts& car, engine::SceneObject& crashEffect);

}  // namespace game
