#include "game/StageGame/ScaleAnimation.h"

#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"

namespace game {

void ScaleAnimation::Awake() {
    assert(crashEffectObject && gearPositionObject && gameOverPannelObject && bannerAdMobObject &&
           crachAudio && "ScaleAnimation: its scene objects and the crash sound must be wired");
}

void ScaleAnimation::OnEnable() {
    // The last crash's panel may have been left before its fade of this sound was over.
    crachAudio->SetVolume(1);
    crachAudio->Play();
    auto* indicator = gearPositionObject->GetComponent<engine::RectTransform>();
    assert(indicator && "ScaleAnimation: the gear indicator needs a RectTransform");
    // The indicator's P place on the lever.
    indicator->SetAnchors({0.07f, 0.77f}, {0.44f, 0.98f});
    DataManager::Instance()->gearPos = "p";
    startTime = engine::Time::time();
    elapsedTime = 0;
    transform().SetLocalScale(minScale);
    bannerAdStart = false;
}

void ScaleAnimation::Update() {
    elapsedTime = engine::Time::time() - startTime;
    const float t = engine::Clamp01(elapsedTime / animationDuration);
    // A curve that overshoots is cut off at the end points.
    const float f = engine::Clamp01(scaleCurve.Evaluate(t));
    transform().SetLocalScale({minScale.x + (maxScale.x - minScale.x) * f,
                               minScale.y + (maxScale.y - minScale.y) * f,
                               minScale.z + (maxScale.z - minScale.z) * f});

    if (t > 0.1f && !bannerAdStart) {
        bannerAdStart = true;
        bannerAdMobObject->SetActive(true);
    }
    if (t >= 1) {
        // A banner that loaded sooner has shown the panel already.
        if (!gameOverPannelObject->activeSelf()) gameOverPannelObject->SetActive(true);
        crashEffectObject->SetActive(false);
    }
}

}  // namespace game
