#include "game/StageGame/GameOverPannel.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/audio/VolumeFade.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace game {

void GameOverPannel::Awake() {
    assert(backGroudAudio && crashAudio && homeButtonObject && crashEffetObject && steeringWheelObject &&
           pedalBreakObject && pedalAccelObject && gearObject &&
           "GameOverPannel: its objects and sounds must be wired");
}

void GameOverPannel::OnEnable() {
    // The crash effect goes too: a banner that loaded early cuts its growth short.
    crashEffetObject->SetActive(false);
    steeringWheelObject->SetActive(false);
    pedalBreakObject->SetActive(false);
    pedalAccelObject->SetActive(false);
    gearObject->SetActive(false);
    homeButtonObject->SetActive(false);
    StartTask(FadeOutMainAudio());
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
