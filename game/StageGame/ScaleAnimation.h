#pragma once

#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vec.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

// The crash effect: when shown it plays the crash sound, puts the gear back to P and grows the
// crash image from a fifth of its size to full size along a curve in 1 s; a tenth of the way in
// it shows the driving banner, and at the end the game-over panel.
class ScaleAnimation : public engine::Component {
public:
    engine::SceneObject* crashEffectObject = nullptr;
    engine::SceneObject* gearPositionObject = nullptr;
    engine::SceneObject* gameOverPannelObject = nullptr;
    engine::SceneObject* bannerAdMobObject = nullptr;
    engine::AudioSource* crachAudio = nullptr;
    engine::AnimationCurve scaleCurve;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Vec3 minScale{0.2f, 0.2f, 1};
    engine::Vec3 maxScale{1, 1, 1};
    float animationDuration = 1;
    float startTime = 0;
    float elapsedTime = 0;
    bool bannerAdStart = false;
};

}  // namespace game
