#include "game/Main/MainMenu.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/StartSetup.h"

namespace game {

void MainMenu::OnEnable() {
    if (mainMusicAudio && !mainMusicAudio->isPlaying() &&
        DataManager::Instance()->GetSoundMute() == "false") {
        mainMusicAudio->SetVolume(1);
        mainMusicAudio->Play();
    }
}

void MainMenu::PerformGameStart() {
    DataManager::Instance()->SetAdCount(1);
    StartTask(FadeOutMainAudioAndPerformMenu("start"));
}

void MainMenu::QuitGame() {
    StartTask(FadeOutMainAudioAndPerformMenu("quit"));
}

void MainMenu::PerformOption() {
    if (mainMenuObject) mainMenuObject->SetActive(false);
    if (startSetupObject) {
        if (auto* setup = startSetupObject->GetComponent<StartSetup>()) setup->SetMainBackground("option");
    }
    if (optionMenuObject) optionMenuObject->SetActive(true);
}

void MainMenu::PerformCredit() {
    if (mainMenuObject) mainMenuObject->SetActive(false);
    if (startSetupObject) {
        if (auto* setup = startSetupObject->GetComponent<StartSetup>()) setup->SetMainBackground("option");
    }
    if (creditMenuObject) creditMenuObject->SetActive(true);
}

engine::FrameTask MainMenu::FadeOutMainAudioAndPerformMenu(std::string performance) {
    const float startVolume = 1;
    const float duration = kFadeSeconds;
    float timer = 0;
    while (timer < duration) {
        timer += engine::Time::deltaTime();
        if (mainMusicAudio)
            mainMusicAudio->SetVolume(startVolume * (1 - std::clamp(timer / duration, 0.0f, 1.0f)));
        co_await engine::NextFrame{};
    }
    if (mainMusicAudio) {
        mainMusicAudio->Stop();
        mainMusicAudio->SetVolume(startVolume);
    }
    if (performance == "start") {
        sceneObject().scene().manager().LoadScene("SelectStage");
    } else if (performance == "quit") {
        engine::Platform::Current().Quit();
    }
}

}  // namespace game
