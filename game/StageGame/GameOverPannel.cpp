#include "game/StageGame/GameOverPannel.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/audio/VolumeFade.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/StageGame/CarMotion/CarMove.h"

namespace game {

void GameOverPannel::Awake() {
    assert(backGroudAudio && crashAudio && homeButtonObject && crashEffetObject && steeringWheelObject &&
           pedalBreakObject && pedalAccelObject && gearObject &&
           "GameOverPannel: its objects and sounds must be wired");
}

void GameOverPannel::OnEnable() {
    leaving_ = false;
    // The crash effect goes too: a banner that loaded early cuts its growth short.
    crashEffetObject->SetActive(false);
    steeringWheelObject->SetActive(false);
    pedalBreakObject->SetActive(false);
    pedalAccelObject->SetActive(false);
    gearObject->SetActive(false);
    homeButtonObject->SetActive(false);
    StartTask(FadeOutMainAudio());
}

void GameOverPannel::ClickGoLessons() {
    // A second click during the sound fade would count the ad twice.
    if (leaving_ || !carMove) return;
    leaving_ = true;
    carMove->PerformBackPage();
}

engine::FrameTask GameOverPannel::FadeOutMainAudio() {
    return engine::FadeVolume({engine::VolumeOf(backGroudAudio), engine::VolumeOf(crashAudio)}, {1, 0, 0.4f}, [this] {
        // The crash sound is left playing: if it is not over yet it goes on at full volume.
        backGroudAudio->Stop();
        backGroudAudio->SetVolume(1);
        crashAudio->SetVolume(1);
    });
}

}  // namespace game
