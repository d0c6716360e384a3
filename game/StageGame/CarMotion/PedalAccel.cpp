#include "game/StageGame/CarMotion/PedalAccel.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/VolumeFade.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/GameManager/DataManager.h"

namespace game {

PedalAccel::PedalAccel() : pedalAccelImage(2) {}

void PedalAccel::OnEnable() {
    accelAudioNow = false;
    stopFunction = false;
    accelAudioSource = pedalAccelObject ? pedalAccelObject->GetComponent<engine::AudioSource>() : nullptr;
    if (!accelAudioSource) return;
    // A silent run first: a press in the first moments after the pedal appears is not heard,
    // and the sound can only start once this run has stopped.
    accelAudioSource->SetVolume(0);
    accelAudioSource->Play();
    StartTask(FadeOutAndStop(accelAudioSource, 0, 0.4f));
}

void PedalAccel::OnPointerDown(const engine::PointerEvent&) {
    DataManager* dm = DataManager::Instance();
    // A second finger on a pressed pedal changes nothing.
    if (dm->accelPedal) return;
    if (dm->gearPos == "p" && pointerBreakAndGear) pointerBreakAndGear->SetActive(true);
    dm->accelPedal = true;
    ShowImage(1);
}

void PedalAccel::OnPointerUp(const engine::PointerEvent&) {
    if (pointerBreakAndGear && pointerBreakAndGear->activeSelf()) pointerBreakAndGear->SetActive(false);
    DataManager::Instance()->accelPedal = false;
    ShowImage(0);
}

void PedalAccel::FixedUpdate() {
    if (stopFunction) return;
    const DataManager* dm = DataManager::Instance();
    if (accelAudioSource) {
        if (accelAudioNow) {
            if (accelAudioSource->isPlaying() && !dm->accelPedal)
                StartTask(FadeOutAndStop(accelAudioSource, 1, 0.4f));
        } else if (!accelAudioSource->isPlaying() && dm->accelPedal) {
            accelAudioSource->SetVolume(1);
            accelAudioSource->Play();
            accelAudioNow = true;
        }
    }
    if (dm->isGameOver) {
        // Once per attempt: the finger may stay on the pedal, but the engine no longer answers.
        stopFunction = true;
        ShowImage(0);
        if (accelAudioSource) StartTask(FadeOutAndStop(accelAudioSource, 1, 0.4f));
    }
}

void PedalAccel::ShowImage(size_t entry) {
    if (!pedalAccelObject || entry >= pedalAccelImage.size()) return;
    if (auto* image = pedalAccelObject->GetComponent<engine::Image>()) image->sprite = pedalAccelImage[entry];
}

engine::FrameTask PedalAccel::FadeOutAndStop(engine::AudioSource* source, float startVolume, float duration) {
    accelAudioNow = false;
    return engine::FadeOutAndStop({source}, duration, {}, startVolume);
}

}  // namespace game
