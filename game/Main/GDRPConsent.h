#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class SceneObject;
struct FormError;
}  // namespace engine

namespace game {

// The consent flow of the main menu: decides whether consent must be asked, asks through the
// consent service, records the outcome in "gdpr_consent", starts the ad service again and then
// shows the main menu. The menu's set-up object starts inactive; this is what shows it, on every
// path, failures included.
class GDRPConsent : public engine::Component {
public:
    engine::SceneObject* StartSetupObject = nullptr;
    engine::SceneObject* GDPRConsentObject = nullptr;
    engine::SceneObject* GDPRLoadingTextObject = nullptr;
    engine::AudioSource* mainMusicAudio = nullptr;

    // An error text, or nothing when there was none.
    using Completion = std::function<void(std::optional<std::string> error)>;

    void Start() override;
    void SetAdInitAndLoadStartSetup();
    void ShowPrivacyOptionsForm(Completion onComplete);
    // The options panel's privacy-choices button: the form again, and the new answer stored.
    void OpenPrivacyOptions();

private:
    void PlayMenuMusic();
    void OnConsentInfoUpdated(const engine::FormError* consentError);
};

}  // namespace game
