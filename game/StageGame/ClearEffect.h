#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vec.h"

namespace engine {
class AudioSource;
class RectTransform;
class SceneObject;
}  // namespace engine

namespace game {

// The clear effect: when shown, the clear image rises up the screen along a curve in 1.5 s, then
// the engine and background sounds fade out and the return component is shown.
class ClearEffect : public engine::Component {
public:
    engine::SceneObject* loadSelectSceneObject = nullptr;
    engine::AudioSource* idleAudioSource = nullptr;
    engine::AudioSource* backGroundAudioSource = nullptr;
    engine::AnimationCurve positionCurve;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::FrameTask AllAudioFadeOut();

    engine::Vec3 startPosition;
    engine::Vec3 maxPosition;
    engine::RectTransform* clearEffectRect = nullptr;
    float animationDuration = 1.5f;
    float startTime = 0;
    float elapsedTime = 0;
    // The fade and the return start once per showing.
    bool audioFadeStarted_ = false;
};

}  // namespace game
