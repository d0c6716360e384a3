/*
 * Opens the privacy-options form, first asking the consent service for an update when its
 * requirement status is still unknown. Both paths end in ShowForm, and the caller's callback is
 * moved along from step to step until one of them reports the outcome.
 */
#include "game/Main/PrivacyOptions.h"

#include <memory>

#include "engine/services/ConsentService.h"

namespace game {
namespace {

void ShowForm(engine::ConsentService& consent,
              std::function<void(std::optional<std::string> error)> onComplete) {
    // Turns the service's error pointer into an optional string, so the caller handles a message
    // instead of a pointer. An empty onComplete is allowed.
    consent.ShowPrivacyOptionsForm([onComplete = std::move(onComplete)](const engine::FormError* error) {
        if (!onComplete) return;
        if (error) {
            onComplete(error->message);
        } else {
            onComplete(std::nullopt);
        }
    });
}

}  // namespace

void ShowPrivacyOptionsFormThen(std::function<void(std::optional<std::string> error)> onComplete) {
    engine::ConsentService* consent = engine::ConsentService::Current();
    if (!consent) {
        if (onComplete) onComplete(std::string("the consent service is not running"));
        return;
    }
    // Any known status goes straight to the form, NotRequired included; the caller decides whether
    // to offer the options.
    if (consent->GetPrivacyOptionsRequirementStatus() != engine::PrivacyOptionsRequirementStatus::Unknown) {
        ShowForm(*consent, std::move(onComplete));
        return;
    }
    // A start that found consent already given asked the service nothing; whether the options
    // apply here is known only after an update.
    consent->RequestConsentInfoUpdate(
        engine::ConsentRequestParameters{},
        [onComplete = std::move(onComplete)](const engine::FormError* error) mutable {
            // Fetched again because the answer comes through a callback, and the service may no
            // longer be there by then.
            engine::ConsentService* service = engine::ConsentService::Current();
            if (error || !service) {
                if (onComplete) onComplete(error ? error->message : std::string("the consent service is not running"));
                return;
            }
            ShowForm(*service, std::move(onComplete));
        });
}

}  // namespace game
