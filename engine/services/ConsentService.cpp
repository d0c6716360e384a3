/*
 * Answers the consent operations from a stored choice, the settings and the platform, and drives
 * the consent form through its life. An update must succeed before either form can be asked for;
 * OpenForm then shows it, and Answer, WatchForm or a failed opening ends it. formState_ admits one
 * form at a time, which lets a single formCallback_ hold the waiting caller. Results go out
 * through queue_, so a caller's callback does not run inside its own request.
 */
#include "engine/services/ConsentService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/services/ConsentForm.h"

namespace engine {

ConsentService::ConsentService(Engine& engine, ServiceSettings settings, std::string stateFilePath,
                               ServiceTextProvider texts)
    : engine_(engine),
      settings_(std::move(settings)),
      texts_(std::move(texts)),
      file_(std::move(stateFilePath)),
      queue_(engine) {
    // Read once at start: a stored agreement lets CanRequestAds return true before any update has
    // run.
    choice_ = file_.Load();
    // The hook captures this, so the destructor has to remove it.
    hookId_ = engine_.loop().AddHook(MainLoop::Phase::Input, [this] { WatchForm(); });
}

ConsentService::~ConsentService() {
    engine_.loop().RemoveHook(hookId_);
}

ConsentService* ConsentService::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetService<ConsentService>() : nullptr;
}

ServiceText ConsentService::Text(const std::string& key) const {
    if (texts_) return texts_(key);
    return ServiceText{key, {}, false};
}

void ConsentService::RequestConsentInfoUpdate(const ConsentRequestParameters&, Callback onDone) {
    ++updateCalls;
    const Platform* platform = engine_.GetService<Platform>();
    // Reachability is taken now, not when the answer is delivered, and a missing Platform counts
    // as online. A network failure wins over a configured update error. Neither failure clears
    // updated_, so an earlier success still counts.
    const bool online = !platform || platform->IsNetworkReachable();
    queue_.Post(settings_.consentLatencySeconds, [this, online, onDone = std::move(onDone)] {
        FormError error;
        if (!online) {
            error = {FormError::Network,
                     "the network cannot be reached; the consent information was not updated"};
        } else if (settings_.consentUpdateError) {
            error = {FormError::Internal, *settings_.consentUpdateError};
        } else {
            updated_ = true;
            if (onDone) onDone(nullptr);
            return;
        }
        if (onDone) onDone(&error);
    });
}

void ConsentService::LoadAndShowConsentFormIfRequired(Callback onDismissed) {
    // Moves the caller's callback out through the reference, so it may run at most once per call;
    // each use returns straight after.
    auto failLater = [this, &onDismissed](FormError error) {
        queue_.Post(0, [error, cb = std::move(onDismissed)] {
            if (cb) cb(&error);
        });
    };
    if (formState_ != FormState::None)
        return failLater({FormError::InvalidOperation, "a consent form is already shown"});
    if (!updated_) {
        return failLater({FormError::InvalidOperation,
                          "the consent information has not been updated; there is nothing to ask yet"});
    }
    if (settings_.consentFormError) {
        FormError error{FormError::Internal, *settings_.consentFormError};
        queue_.Post(settings_.consentLatencySeconds, [error, cb = std::move(onDismissed)] {
            if (cb) cb(&error);
        });
        return;
    }
    // A stored refusal is an answer too: with Denied no form opens and the callback gets null, as
    // it does when consent is not required.
    if (Required() && choice_ == ConsentStateFile::Choice::Unknown) {
        OpenForm(false, std::move(onDismissed));
        return;
    }
    queue_.Post(0, [cb = std::move(onDismissed)] {
        if (cb) cb(nullptr);
    });
}

void ConsentService::ShowPrivacyOptionsForm(Callback onDismissed) {
    auto failLater = [this, &onDismissed](FormError error) {
        queue_.Post(0, [error, cb = std::move(onDismissed)] {
            if (cb) cb(&error);
        });
    };
    if (formState_ != FormState::None)
        return failLater({FormError::InvalidOperation, "a consent form is already shown"});
    if (settings_.consentFormError) return failLater({FormError::Internal, *settings_.consentFormError});
    // Also catches a call before the first successful update, when the status is Unknown rather
    // than Required.
    if (GetPrivacyOptionsRequirementStatus() != PrivacyOptionsRequirementStatus::Required) {
        return failLater({FormError::InvalidOperation, "privacy options are not required here"});
    }
    OpenForm(true, std::move(onDismissed));
}

void ConsentService::OpenForm(bool privacyOptions, Callback onDismissed) {
    formCallback_ = std::move(onDismissed);
    // Keeps a second request out while the form is on its way.
    formState_ = FormState::Opening;
    const bool first = !privacyOptions;
    queue_.Post(first ? settings_.consentLatencySeconds : 0, [this, privacyOptions] {
        form_ = ConsentForm::Show(
            privacyOptions ? ConsentForm::Kind::PrivacyOptions : ConsentForm::Kind::Consent,
            [this](const std::string& key) { return Text(key); }, [this](bool agreed) { Answer(agreed); });
        // State and callback are cleared before the caller is told, so the callback may ask for a
        // form again.
        if (!form_) {
            formState_ = FormState::None;
            FormError error{FormError::Internal, "there is no screen to show the consent form on"};
            Callback cb = std::move(formCallback_);
            formCallback_ = nullptr;
            if (cb) cb(&error);
            return;
        }
        formState_ = FormState::Open;
        ++formsShown;
    });
}

// Runs from a button of the form, after the form has been removed. formState_ must return to None
// here, or WatchForm would take the vanished form for one closed without an answer. choice_ is set
// whether or not Save succeeds, so the answer holds in memory.
void ConsentService::Answer(bool agreed) {
    choice_ = agreed ? ConsentStateFile::Choice::Granted : ConsentStateFile::Choice::Denied;
    file_.Save(choice_);
    Log::Info(std::string("consent: the player ") + (agreed ? "agreed" : "did not agree"));
    form_ = {};
    formState_ = FormState::None;
    Callback cb = std::move(formCallback_);
    formCallback_ = nullptr;
    queue_.Post(0, [cb = std::move(cb)] {
        if (cb) cb(nullptr);
    });
}

// A form that went with its scene before an answer still owes its caller one answer.
void ConsentService::WatchForm() {
    // Opening is skipped because form_ is still null then, with the queued task yet to create it.
    if (formState_ != FormState::Open || form_) return;
    formState_ = FormState::None;
    Callback cb = std::move(formCallback_);
    formCallback_ = nullptr;
    const FormError error{FormError::Internal, "the consent form was closed without an answer"};
    queue_.Post(0, [cb = std::move(cb), error] {
        if (cb) cb(&error);
    });
}

// A platform without ad units is served no ads, so there is nothing to ask consent for.
bool ConsentService::Required() const {
    const Platform* platform = engine_.GetService<Platform>();
    return settings_.consentRequired && (!platform || platform->kind() != PlatformKind::Other);
}

// Does not depend on updated_. Denied gives false where consent is required and true where it is
// not.
bool ConsentService::CanRequestAds() const {
    return choice_ == ConsentStateFile::Choice::Granted || !Required();
}

PrivacyOptionsRequirementStatus ConsentService::GetPrivacyOptionsRequirementStatus() const {
    if (!updated_) return PrivacyOptionsRequirementStatus::Unknown;
    return Required() ? PrivacyOptionsRequirementStatus::Required
                      : PrivacyOptionsRequirementStatus::NotRequired;
}

ConsentStatus ConsentService::consentStatus() const {
    if (!updated_) return ConsentStatus::Unknown;
    if (!Required()) return ConsentStatus::NotRequired;
    // Obtained means answered, not agreed: Denied gives it as well, so CanRequestAds is the check
    // to use before a request.
    return choice_ == ConsentStateFile::Choice::Unknown ? ConsentStatus::Required : ConsentStatus::Obtained;
}

void ConsentService::Reset() {
    file_.Clear();
    choice_ = ConsentStateFile::Choice::Unknown;
    updated_ = false;
}

}  // namespace engine
