#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Button;
}

namespace game {

// A second, self-contained consent flow that shows no scene object and writes no preference: it
// forgets the stored consent, gathers it again and starts the ad service once ads may be
// requested. No scene uses it; it is kept as the plain form of the flow.
class GDRPConsent_tmp : public engine::Component {
public:
    using Completion = std::function<void(std::optional<std::string> error)>;

    void Start() override;
    // The consent service's answer: may ads be requested?
    bool CanRequestAds() const;
    void GatherConsent(Completion onComplete);
    void ShowPrivacyOptionsForm(Completion onComplete);
    // For a control of the scene; nothing in the code calls it.
    void OpenPrivacyOptions();

    // The scene's privacy-options button, if it has one.
    void SetPrivacyButton(engine::Button* button) { _privacyButton = button; }
    bool adsInitialized() const { return _isInitialized.value_or(false); }

private:
    void InitAdmob();

    std::optional<bool> _isInitialized;
    engine::Button* _privacyButton = nullptr;
};

}  // namespace game
