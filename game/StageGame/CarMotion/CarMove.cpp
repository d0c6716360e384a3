/*
 * Advances the car once a frame from the state in DataManager: speed first, then heading, travel
 * and camera, so turn and distance use the same speed. The camera's rotation doubles as the stored
 * heading, read early in the frame and written back with the turn added. The fixed step compares
 * the shared state with what was last applied to switch lights and idle sound. A crash sets
 * isGameOver, which halts the per-frame work, Escape included.
 */
#include "game/StageGame/CarMotion/CarMove.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/VolumeFade.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/CarMotion/CarModel.h"

namespace game {
namespace {

void SetActiveIfSet(engine::SceneObject* o, bool active) {
    if (o) o->SetActive(active);
}

}  // namespace

CarMove::CarMove() : carBodyImg(kCarColorCount) {}

void CarMove::Start() {
    initialCameraAngle = cameraTransform ? cameraTransform->rotation() : 0.0f;
    handleRotationSpeed = CarModel::kHandleRotationSpeed;
    // Read once here and used as the divisor in TurnRate, so it must not be zero, and a later
    // change in DataManager does not reach this car.
    speedMax = DataManager::Instance()->accelMaxSpeed;
    handleAnglePrev = 0;
    // The lights are switched on a change from these values, so a car starting in P with the brake
    // up leaves them as the scene set them.
    gearPrev = "p";
    breakPrev = false;
    SetCarBodySprite(DataManager::Instance()->GetCarcColor());
    if (idleAudioSource) {
        idleAudioSource->SetVolume(1);
        idleAudioSource->Play();
    }
    idleAudioNow = true;
}

void CarMove::SetCarBodySprite(int color) {
    if (!carBodyObject) return;
    if (color < 0 || color >= static_cast<int>(carBodyImg.size())) {
        engine::Log::Warning("car_color " + std::to_string(color) + " is not a car colour (0 to " +
                             std::to_string(carBodyImg.size() - 1) + "); the car keeps colour 0");
        color = 0;
    }
    // An empty list fails the range check for any colour and arrives here with 0, which would
    // still be out of bounds.
    if (carBodyImg.empty()) return;
    const engine::SpritePtr& sprite = carBodyImg[static_cast<size_t>(color)];
    // The body is a world sprite in the game's scene; an Image serves a car drawn on a canvas.
    if (auto* renderer = carBodyObject->GetComponent<engine::SpriteRenderer>()) {
        renderer->sprite = sprite;
    } else if (auto* image = carBodyObject->GetComponent<engine::Image>()) {
        image->sprite = sprite;
    }
}

void CarMove::Update() {
    DataManager* dm = DataManager::Instance();
    const float dt = engine::Time::deltaTime();

    if (dm->isGameOver) return;

    const engine::Input* input = engine::Engine::Current().GetService<engine::Input>();
    if (input && input->GetKeyDown(engine::Key::Escape)) PerformBackPage();

    // Must come before the speed is read, or the turn and the move would use the last frame's
    // speed.
    dm->SetSpeed();
    speedNow = dm->speed;

    handleAngle = dm->handleAngle;

    currentCameraAngle = (cameraTransform ? cameraTransform->rotation() : 0.0f) - initialCameraAngle;

    // With 30 degrees of steering and a 0.02 s frame this is 30 * 45 * 0.02 = 27 degrees.
    tireRotationInput = CarModel::TyreDeflection(handleAngle, dt);
    tireRotatedAngle = tireRotationInput + currentCameraAngle;

    // The tyres keep their deflection between changes of the steering angle.
    if (handleAngle != handleAnglePrev) {
        if (tireLeftImageTransform) tireLeftImageTransform->SetRotation(tireRotatedAngle);
        if (tireRightImageTransform) tireRightImageTransform->SetRotation(tireRotatedAngle);
        handleAnglePrev = handleAngle;
    }

    carRotationSpeed = CarModel::TurnRate(speedNow, handleAngle, speedMax);

    // At full lock and a speed of speedMax this comes to 45 * 0.8 = 36 degrees a second; a
    // negative speed flips the sign, so reversing swings the heading the other way.
    carRotationInput = handleAngle * carRotationSpeed * dt;
    carRotatedAngle = currentCameraAngle + carRotationInput;

    if (cameraTransform) cameraTransform->SetRotation(carRotatedAngle);
    if (carImageTransform) carImageTransform->SetRotation(carRotatedAngle);

    moveDirection = CarModel::MoveDirection();
    movement = moveDirection * speedNow * dt;
    transform().Translate(movement, engine::Space::Self);

    FollowWithCamera();
}

void CarMove::FollowWithCamera() {
    if (!cameraTransform) return;
    const engine::Vec3 car = transform().position();
    const engine::Vec2 ahead = engine::Rotate({0, cameraLookAhead}, cameraTransform->rotation());
    // The camera's own depth stays; only where it looks moves with the car.
    cameraTransform->SetPosition({car.x + ahead.x, car.y + ahead.y, cameraTransform->position().z});
}

void CarMove::FixedUpdate() {
    DataManager* dm = DataManager::Instance();

    breakNow = dm->breakPedal;
    if (breakNow != breakPrev) {
        SetActiveIfSet(breakLightObject, breakNow);
        breakPrev = breakNow;
    }

    gearNow = dm->gearPos;
    if (gearNow == "r" && gearNow != gearPrev) {
        SetActiveIfSet(reverseLightObject, true);
        gearPrev = gearNow;
    } else if (gearNow != "r" && gearNow != gearPrev) {
        SetActiveIfSet(reverseLightObject, false);
        gearPrev = gearNow;
    }

    if (!idleAudioSource) return;
    // While set, the idle sound plays until the accelerator fades it; once cleared, the restart
    // below waits for silence, a released pedal and a game still on.
    if (idleAudioNow) {
        // The accelerator's own sound takes over while it is held.
        if (idleAudioSource->isPlaying() && dm->accelPedal)
            StartTask(IdleAudioFadeOut(idleAudioSource, 0.4f));
        return;
    }
    if (idleAudioSource->isPlaying() || dm->accelPedal || dm->isGameOver) return;
    idleAudioSource->SetVolume(1);
    idleAudioSource->Play();
    idleAudioNow = true;
}

void CarMove::OnCollisionEnter2D(const engine::Collision2D& collision) {
    // Obstacles are recognised by the tag alone; touching a collider without it does not end the
    // attempt.
    if (!collision.otherObject || !collision.otherObject->CompareTag("Respawn")) return;
    DataManager* dm = DataManager::Instance();
    // Once the final target is reached the stage is won; touching a kerb then does not undo it.
    if (dm->clearStage) return;
    // An attempt already over is not crashed again: a second obstacle touched while the car
    // stands, or the car put back where it crashed when its game-over panel is shown again.
    if (dm->isGameOver) return;
    if (idleAudioSource) StartTask(IdleAudioFadeOut(idleAudioSource, 0.6f));
    dm->isGameOver = true;
    SetActiveIfSet(crashEffectObject, true);
}

void CarMove::ClickHomeButton() {
    StartTask(AllAudioFadeOut("home"));
}

void CarMove::PerformBackPage() {
    DataManager::Instance()->SetAdCount(1);
    StartTask(AllAudioFadeOut("backpage"));
}

// A plain function, not a coroutine, so the flag falls at the call itself and the next fixed step
// cannot start a second fade.
engine::FrameTask CarMove::IdleAudioFadeOut(engine::AudioSource* source, float duration) {
    idleAudioNow = false;
    return engine::FadeOutAndStop({source}, duration);
}

// The name is captured by value since the callback outlives this call; a name other than the two
// tested fades the sound without loading a scene.
engine::FrameTask CarMove::AllAudioFadeOut(std::string performance) {
    return engine::FadeOutAndStop({idleAudioSource, backGroundAudioSource}, 0.4f, [this, performance] {
        auto& scenes = sceneObject().scene().manager();
        if (performance == "home") {
            scenes.LoadScene("MainMenu");
        } else if (performance == "backpage") {
            scenes.LoadScene("SelectStage");
        }
    });
}

}  // namespace game
