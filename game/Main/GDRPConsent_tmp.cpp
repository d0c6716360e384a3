/*
 * Gathers the user's consent through the consent service and starts the ad service once that
 * service says ads may be requested. Start drops the stored consent, then asks anew: an
 * information update first, then the form if one is required, with the outcome handed back through
 * a completion. Callbacks that touch the component go through a guard, because the services may
 * answer later. The privacy-options form is a separate path that only logs an error.
 */
#include "game/Main/GDRPConsent_tmp.h"

#include "engine/core/Log.h"
#include "engine/services/AdService.h"
#include "engine/services/ConsentService.h"
#include "engine/ui/Button.h"
#include "game/Main/PrivacyOptions.h"

namespace game {
namespace {

// The handle is looked up at call time, and f is skipped when it yields nothing. The cast is
// unchecked, so owner must be a GDRPConsent_tmp.
template <class F>
auto Guarded(const engine::Component& owner, F f) {
    return [self = owner.handle(), f = std::move(f)](auto&&... args) {
        if (auto* me = static_cast<GDRPConsent_tmp*>(self.get()))
            f(*me, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace

// Without a consent service the answer is no.
bool GDRPConsent_tmp::CanRequestAds() const {
    engine::ConsentService* consent = engine::ConsentService::Current();
    return consent && consent->CanRequestAds();
}

void GDRPConsent_tmp::Start() {
    if (engine::ConsentService* consent = engine::ConsentService::Current()) consent->Reset();
    if (CanRequestAds()) InitAdmob();
    GatherConsent(Guarded(*this, [](GDRPConsent_tmp& me, std::optional<std::string> error) {
        if (error) engine::Log::Error("Failed to gather consent : " + *error);
        // Asked even after an error: the service's own answer decides, not the outcome of the
        // gathering.
        if (me.CanRequestAds()) me.InitAdmob();
    }));
}

void GDRPConsent_tmp::InitAdmob() {
    // Having a value is test enough, since the only value stored is true.
    if (_isInitialized.has_value()) return;
    engine::AdService* ads = engine::AdService::Current();
    if (!ads) return;
    ads->Initialize(Guarded(
        *this, [](GDRPConsent_tmp& me, const engine::InitializationStatus*) { me._isInitialized = true; }));
}

// An empty onComplete is allowed, hence the test before each call.
void GDRPConsent_tmp::GatherConsent(Completion onComplete) {
    engine::ConsentService* consent = engine::ConsentService::Current();
    if (!consent) {
        if (onComplete) onComplete(std::string("the consent service is not running"));
        return;
    }
    consent->RequestConsentInfoUpdate(
        engine::ConsentRequestParameters{},
        Guarded(*this, [onComplete](GDRPConsent_tmp& me, const engine::FormError* updateError) {
            if (updateError) {
                if (onComplete) onComplete(updateError->message);
                return;
            }
            engine::ConsentService* service = engine::ConsentService::Current();
            if (!service) return;
            // The status is read only after a successful update; the error path has returned by
            // then.
            if (me._privacyButton) {
                me._privacyButton->interactable = service->GetPrivacyOptionsRequirementStatus() ==
                                                  engine::PrivacyOptionsRequirementStatus::Required;
            }
            // Captures no component, so it needs no guard here; the completion from Start carries
            // its own.
            service->LoadAndShowConsentFormIfRequired([onComplete](const engine::FormError* formError) {
                if (!onComplete) return;
                if (formError) {
                    onComplete(formError->message);
                } else {
                    onComplete(std::nullopt);
                }
            });
        }));
}

void GDRPConsent_tmp::ShowPrivacyOptionsForm(Completion onComplete) {
    ShowPrivacyOptionsFormThen(std::move(onComplete));
}

void GDRPConsent_tmp::OpenPrivacyOptions() {
    ShowPrivacyOptionsForm([](std::optional<std::string> error) {
        if (error) engine::Log::Info("Failed to show privacy option form : " + *error);
    });
}

}  // namespace game
