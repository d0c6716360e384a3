/*
 * Keeps the option buttons, the stored settings and the running audio in step. Each click handler
 * writes its setting to DataManager, updates the local copy and swaps the check sprites; the sound
 * handlers also mute or unmute the sources and start or stop the music. OnEnable replays these
 * same handlers from the stored values, with enterOption set so that they make no click sound. The
 * remaining handlers switch between panels or open the privacy options.
 */
#include "game/Main/OptionMenu.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/VolumeFade.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/services/ConsentService.h"
#include "engine/ui/Image.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/GDRPConsent.h"
#include "game/Main/StartSetup.h"

namespace game {
namespace {

void SetSprite(engine::SceneObject* o, const engine::SpritePtr& sprite) {
    if (!o) return;
    if (auto* image = o->GetComponent<engine::Image>()) image->sprite = sprite;
}

// "true" in any case mutes; anything else leaves sound on, as the game state reads it too.
bool IsTrue(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text == "true";
}

}  // namespace

void OptionMenu::OnEnable() {
    enterOption = true;
    // The language and car-colour panels read this on OK: anything but "start" brings the player
    // back here instead of on through the first-run choices.
    DataManager::Instance()->prevSourceOption = "option";
    soundMute = DataManager::Instance()->GetSoundMute();
    steeringWheelPosition = DataManager::Instance()->GetSteeringWheelPosition();
    // Going through the click handlers sets sprites, mute state and music together. A value that
    // is neither "false" nor "true" leaves them as they are.
    if (soundMute == "false") {
        ClickSoundOn();
    } else if (soundMute == "true") {
        ClickSoundOff();
    }
    if (steeringWheelPosition == "left") {
        ClickSteeringWheelPositionLeft();
    } else if (steeringWheelPosition == "right") {
        ClickSteeringWheelPositionRight();
    }
    // Cleared only after both replays; from here on a click is the player's own and may sound.
    enterOption = false;
    if (privacyOptionsButtonObject) privacyOptionsButtonObject->SetActive(PrivacyOptionsApply());
}

// A platform without ads asks for no consent, and where the consent service has said the
// options are not required there is nothing to change either. Not known yet (no question was
// asked at this start) counts as applying: the button asks first.
bool OptionMenu::PrivacyOptionsApply() {
    // This test comes first, so on such a platform the consent service is not consulted at all.
    if (engine::Platform::Current().kind() == engine::PlatformKind::Other) return false;
    const engine::ConsentService* consent = engine::ConsentService::Current();
    return consent &&
           consent->GetPrivacyOptionsRequirementStatus() != engine::PrivacyOptionsRequirementStatus::NotRequired;
}

void OptionMenu::ClickSoundOn() {
    // Must run before soundMute is overwritten below: the old value tells whether the sound was
    // really off. Tapping "on" while it is already on stays silent.
    if (soundMute == "true" && !enterOption && soundOnAudio) soundOnAudio->Play();
    DataManager::Instance()->SetSoundMute("false");
    soundMute = "false";
    SetSprite(soundOnButtonObject, optionCheckImage);
    SetSprite(soundOffButtonObject, optionUnCheckImage);
    SetSprite(soundIconObject, soundOnIconImage);
    // Reads the mute setting back from DataManager, so it has to follow SetSoundMute.
    SetAudioEnabled();
    // A sound-off fade still running would stop the music just asked for.
    StopTask(musicFade_);
    // A fade stopped midway can leave the volume below 1, and music that is still playing would
    // not be restarted below, so the volume is put back in either case.
    if (mainMusicAudio) mainMusicAudio->SetVolume(1);
    if (mainMusicAudio && !mainMusicAudio->isPlaying()) mainMusicAudio->Play();
}

void OptionMenu::ClickSoundOff() {
    // Ends a fade from an earlier tap, so that two do not work on the same music; the handle then
    // follows the new one, which ClickSoundOn needs in order to stop it.
    StopTask(musicFade_);
    musicFade_ = StartTask(FadeOutBackGroundAudio());
    DataManager::Instance()->SetSoundMute("true");
    soundMute = "true";
    SetSprite(soundOnButtonObject, optionUnCheckImage);
    SetSprite(soundOffButtonObject, optionCheckImage);
    SetSprite(soundIconObject, soundOffIconImage);
    SetAudioEnabled();
}

// The list is rebuilt on each call, so sources created or enabled since the last one are included.
// Each handle pairs the source with its object's token, and one that yields null is skipped. The
// mixer is told as well, if there is one.
void OptionMenu::SetAudioEnabled() {
    allAudioSources.clear();
    for (engine::AudioSource* source :
         sceneObject().scene().manager().FindObjectsOfType<engine::AudioSource>()) {
        if (source->isActiveAndEnabled()) allAudioSources.emplace_back(source, source->sceneObject().token());
    }
    const bool mute = IsTrue(DataManager::Instance()->GetSoundMute());
    for (auto& handle : allAudioSources) {
        if (engine::AudioSource* source = handle.get()) source->SetMute(mute);
    }
    if (engine::Mixer* mixer = engine::Mixer::Current()) mixer->SetSoundOff(mute);
}

void OptionMenu::ClickSteeringWheelPositionLeft() {
    if (!enterOption && checkAudio) checkAudio->Play();
    DataManager::Instance()->SetSteeringWheelPosition("left");
    steeringWheelPosition = "left";
    SetSprite(steeringWheelPositionLeftButtonObject, optionCheckImage);
    SetSprite(steeringWheelPositionRightButtonObject, optionUnCheckImage);
}

void OptionMenu::ClickSteeringWheelPositionRight() {
    if (!enterOption && checkAudio) checkAudio->Play();
    DataManager::Instance()->SetSteeringWheelPosition("right");
    steeringWheelPosition = "right";
    SetSprite(steeringWheelPositionRightButtonObject, optionCheckImage);
    SetSprite(steeringWheelPositionLeftButtonObject, optionUnCheckImage);
}

void OptionMenu::ClickLaunguageSelect() {
    if (optionMenuObject) optionMenuObject->SetActive(false);
    if (settingLanguageObject) settingLanguageObject->SetActive(true);
}

void OptionMenu::ClickCarClolorSelect() {
    if (optionMenuObject) optionMenuObject->SetActive(false);
    if (settingCarCololObject) settingCarCololObject->SetActive(true);
}

// Nothing is stored here, because each tap has already done so. The main background goes up before
// the menu itself is shown.
void OptionMenu::ClickOptionOk() {
    if (checkAudio) checkAudio->Play();
    if (startSetupObject) {
        if (auto* setup = startSetupObject->GetComponent<StartSetup>()) setup->SetMainBackground("main");
    }
    if (optionMenuObject) optionMenuObject->SetActive(false);
    if (mainMenuObject) mainMenuObject->SetActive(true);
}

void OptionMenu::ClickPrivacyOptions() {
    if (!gdprConsentObject) return;
    if (auto* consent = gdprConsentObject->GetComponent<GDRPConsent>()) consent->OpenPrivacyOptions();
}

engine::FrameTask OptionMenu::FadeOutBackGroundAudio() {
    return engine::FadeOutAndStop({mainMusicAudio}, kFadeSeconds);
}

}  // namespace game
