#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

// The main menu's buttons and its music: start (to the lesson selection), options, credits and,
// on Android, exit. Start and exit fade the music out first; from then on the menu's buttons do
// nothing until the scene has changed.
class MainMenu : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.6f;

    engine::SceneObject* startSetupObject = nullptr;
    engine::SceneObject* mainMenuObject = nullptr;
    engine::SceneObject* optionMenuObject = nullptr;
    engine::SceneObject* creditMenuObject = nullptr;
    engine::AudioSource* mainMusicAudio = nullptr;
    // Android's question whether to leave the game, asked by the Back key.
    engine::SceneObject* quitDialogObject = nullptr;

    void OnEnable() override;
    void Update() override;

    void PerformGameStart();
    void PerformOption();
    void PerformCredit();
    void QuitGame();
    void ClickQuitYes();
    void ClickQuitNo();

private:
    engine::FrameTask FadeOutMainAudioAndPerformMenu(std::string performance);

    // Set by start and exit: the scene is on its way out, and no button may start anything else
    // (a second ad count, a panel over the fading menu, the music left at half volume).
    bool leaving = false;
};

}  // namespace game
