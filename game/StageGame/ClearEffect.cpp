/*
 * Moves the clear image by elapsed time and then hands over to the sound fade. OnEnable resets the
 * clock, the end points and the flag, so each showing plays from the beginning. Update places the
 * image every frame and, once the time is up, starts AllAudioFadeOut, whose callback shows the
 * return object.
 */
#include "game/StageGame/ClearEffect.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/audio/VolumeFade.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"

namespace game {

void ClearEffect::Awake() {
    assert(loadSelectSceneObject && idleAudioSource && backGroundAudioSource &&
           "ClearEffect: its scene objects and sounds must be wired");
}

void ClearEffect::OnEnable() {
    startPosition = {0, -220, 0};
    // The goal scales with the screen: a height of 1080 gives 486, while the start stays at -220.
    maxPosition = {0, 0.45f * engine::Canvas::ScreenSize().y, 0};
    startTime = engine::Time::time();
    elapsedTime = 0;
    transform().SetLocalPosition(startPosition);
    clearEffectRect = sceneObject().GetComponent<engine::RectTransform>();
    assert(clearEffectRect && "ClearEffect: the clear image needs a RectTransform");
    audioFadeStarted_ = false;
}

void ClearEffect::Update() {
    elapsedTime = engine::Time::time() - startTime;
    const float t = engine::Clamp01(elapsedTime / animationDuration);
    // A curve that overshoots is cut off at the end points, so the image never passes its goal.
    const float f = engine::Clamp01(positionCurve.Evaluate(t));
    const engine::Vec2 from = startPosition.xy(), to = maxPosition.xy();
    clearEffectRect->SetAnchoredPosition(from + (to - from) * f);

    // t stays at 1 on later frames, so without the flag each of them would start another fade.
    if (t >= 1 && !audioFadeStarted_) {
        audioFadeStarted_ = true;
        // The game state is told as the fade starts, before the return object is shown.
        DataManager::Instance()->isLoadSelectLectureScene = true;
        StartTask(AllAudioFadeOut());
    }
}

engine::FrameTask ClearEffect::AllAudioFadeOut() {
    return engine::FadeOutAndStop({idleAudioSource, backGroundAudioSource}, 0.3f, [this] {
        // The return component hides this effect, which ends this task here.
        loadSelectSceneObject->SetActive(true);
    });
}

}  // namespace game
