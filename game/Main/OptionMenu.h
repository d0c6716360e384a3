#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Sprite.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

// The options panel: all sound on or off (applied at once to every active audio source), the
// steering wheel's side, and the entries to the language and car-colour choices. Each tap is
// stored at once.
class OptionMenu : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.1f;

    engine::SceneObject* startSetupObject = nullptr;
    engine::SceneObject* mainMenuObject = nullptr;
    engine::SceneObject* optionMenuObject = nullptr;
    engine::SceneObject* settingLanguageObject = nullptr;
    engine::SceneObject* settingCarCololObject = nullptr;
    engine::SceneObject* soundIconObject = nullptr;
    engine::SceneObject* soundOnButtonObject = nullptr;
    engine::SceneObject* soundOffButtonObject = nullptr;
    engine::SceneObject* steeringWheelPositionLeftButtonObject = nullptr;
    engine::SceneObject* steeringWheelPositionRightButtonObject = nullptr;
    engine::AudioSource* checkAudio = nullptr;
    engine::AudioSource* soundOnAudio = nullptr;
    engine::AudioSource* mainMusicAudio = nullptr;
    // Where consent applies (Android, iPhone): the button that opens the privacy options, and
    // the consent flow's object that shows them.
    engine::SceneObject* privacyOptionsButtonObject = nullptr;
    engine::SceneObject* gdprConsentObject = nullptr;

private:
    std::vector<engine::Handle<engine::AudioSource>> allAudioSources;

public:
    engine::SpritePtr soundOnIconImage;
    engine::SpritePtr soundOffIconImage;
    engine::SpritePtr optionCheckImage;
    engine::SpritePtr optionUnCheckImage;

    void OnEnable() override;

    void ClickSoundOn();
    void ClickSoundOff();
    void ClickSteeringWheelPositionLeft();
    void ClickSteeringWheelPositionRight();
    void ClickLaunguageSelect();
    void ClickCarClolorSelect();
    void ClickOptionOk();
    void ClickPrivacyOptions();

private:
    void SetAudioEnabled();
    static bool PrivacyOptionsApply();
    engine::FrameTask FadeOutBackGroundAudio();

    std::string soundMute;
    // Sound off's fade of the music: sound on before it is over ends it.
    engine::TaskHandle musicFade_;
    std::string steeringWheelPosition;
    bool enterOption = false;
};

}  // namespace game
