#pragma once

#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/services/ConsentStateFile.h"
#include "engine/services/ConsentTypes.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/ServiceText.h"

namespace engine {

class Engine;
class SceneObject;

// The consent SDK as the game sees it, answered by our own service: it keeps the player's answer
// in its own file beside the preferences, asks through our in-game consent form when the
// settings say consent is required (never on a platform without ads), and offers the
// privacy-options form. Every callback runs
// once, on the main thread, between frames; waits run on the game clock.
class ConsentService {
public:
    using Callback = std::function<void(const FormError* error)>;

    ConsentService(Engine& engine, ServiceSettings settings, std::string stateFilePath,
                   ServiceTextProvider texts = {});
    ~ConsentService();
    ConsentService(const ConsentService&) = delete;
    ConsentService& operator=(const ConsentService&) = delete;

    static ConsentService* Current();

    // Whether consent is required here; fails without a network or when the settings say so.
    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, Callback onDone);
    // Shows the consent form only when consent is required and not yet answered; the callback
    // runs when the form has been answered (or at once when none was needed).
    void LoadAndShowConsentFormIfRequired(Callback onDismissed);
    // From the stored answer: true once the player agreed, or when consent is not required.
    bool CanRequestAds() const;
    PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const;
    // Asks again, whatever the stored answer; the new answer replaces it.
    void ShowPrivacyOptionsForm(Callback onDismissed);
    // Forgets the stored answer and the last update.
    void Reset();

    ConsentStatus consentStatus() const;
    ConsentStateFile::Choice choice() const { return choice_; }
    bool formShowing() const { return static_cast<bool>(form_); }
    SceneObject* formObject() const { return form_.get(); }

    int updateCalls = 0;
    int formsShown = 0;

private:
    bool Required() const;
    void OpenForm(bool privacyOptions, Callback onDismissed);
    void Answer(bool agreed);
    void WatchForm();
    ServiceText Text(const std::string& key) const;

    Engine& engine_;
    ServiceSettings settings_;
    ServiceTextProvider texts_;
    ConsentStateFile file_;
    ConsentStateFile::Choice choice_ = ConsentStateFile::Choice::Unknown;
    MainThreadQueue queue_;
    bool updated_ = false;
    enum class FormState { None, Opening, Open };
    FormState formState_ = FormState::None;
    Handle<SceneObject> form_;
    Callback formCallback_;
    int hookId_ = 0;
};

}  // namespace engine
