#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/math/Vec.h"
#include "engine/render/Sprite.h"

namespace engine {
class AudioSource;
class SceneObject;
class Transform;
struct Collision2D;
}  // namespace engine

namespace game {

class ViewAhead;

// The car of the driving scene, seen from above. Each frame it runs the speed model, turns by the
// steering angle, points the front tyres and the camera along the heading and drives along its
// own up axis; each fixed step it keeps the brake and reversing lights and the idle engine sound
// in step with the driver's input. An obstacle ends the attempt; Escape/Back and the home button
// leave the scene after a short sound fade.
class CarMove : public engine::Component {
public:
    static constexpr int kCarColorCount = 10;

    CarMove();

    engine::Transform* carImageTransform = nullptr;
    engine::Transform* tireLeftImageTransform = nullptr;
    engine::Transform* tireRightImageTransform = nullptr;
    engine::Transform* cameraTransform = nullptr;
    engine::AudioSource* idleAudioSource = nullptr;
    engine::AudioSource* backGroundAudioSource = nullptr;
    engine::SceneObject* breakLightObject = nullptr;
    engine::SceneObject* reverseLightObject = nullptr;
    engine::SceneObject* carBodyObject = nullptr;
    engine::SceneObject* crashEffectObject = nullptr;
    // One body sprite per car colour, by the "car_color" preference.
    std::vector<engine::SpritePtr> carBodyImg;
    // Places the camera along the heading once the car has moved; without it the camera stands
    // on the car's origin.
    ViewAhead* viewAhead = nullptr;

    void ClickHomeButton();
    void PerformBackPage();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    engine::FrameTask IdleAudioFadeOut(engine::AudioSource* source, float duration);
    engine::FrameTask AllAudioFadeOut(std::string performance);
    void SetCarBodySprite(int color);
    // The design turns the camera only; the view must also stay on the car.
    void FollowWithCamera();

    float carRotationSpeed = 0;
    float handleRotationSpeed = 0;
    float speedNow = 0;
    float speedMax = 0;
    float handleAngle = 0;
    float handleAnglePrev = 0;
    std::string gearNow;
    std::string gearPrev;
    bool breakNow = false;
    bool breakPrev = false;
    bool idleAudioNow = false;
    float initialCameraAngle = 0;
    float currentCameraAngle = 0;
    float tireRotationInput = 0;
    float tireRotatedAngle = 0;
    float carRotationInput = 0;
    float carRotatedAngle = 0;
    engine::Vec3 moveDirection;
    engine::Vec3 movement;
};

}  // namespace game
