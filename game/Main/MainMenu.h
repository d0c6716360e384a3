#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

// The main menu's buttons and its music: start (to the lesson selection), options, credits and,
// on Android, exit. Start and exit fade the music out first.
class MainMenu : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.6f;

    engine::SceneObject* startSetupObject = nullptr;
    engine::SceneObject* mainMenuObject = nullptr;
    engine::SceneObject* optionMenuObject = nullptr;
    engine::SceneObject* creditMenuObject = nullptr;
    engine::AudioSource* mainMusicAudio = nullptr;

    void OnEnable() override;

    void PerformGameStart();
    void PerformOption();
    void PerformCredit();
    void QuitGame();

private:
    engine::FrameTask FadeOutMainAudioAndPerformMenu(std::string performance);
};

}  // namespace game
