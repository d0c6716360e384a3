#include "game/Main/GDRPConsent.h"

#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/services/AdService.h"
#include "engine/services/ConsentService.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/PrivacyOptions.h"

namespace game {
namespace {

void SetActiveIfSet(engine::SceneObject* o, bool active) {
    if (o) o->SetActive(active);
}

// The consent service answers between frames; by then the menu may have been left.
template <class F>
auto Guarded(const engine::Component& owner, F f) {
    return [self = owner.handle(), f = std::move(f)](auto&&... args) {
        if (auto* me = static_cast<GDRPConsent*>(self.get())) f(*me, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace

void GDRPConsent::Start() {
    try {
        engine::AdService* ads = engine::AdService::Current();
        engine::ConsentService* consent = engine::ConsentService::Current();
        if (!ads) throw std::runtime_error("the ad service is not running");
        if (!consent) throw std::runtime_error("the consent service is not running");
        DataManager* dm = DataManager::Instance();

        ads->SetRaiseEventsOnMainThread(true);
        if (dm->GetGDPRConsent() == "consent" || !engine::Platform::Current().IsNetworkReachable()) {
            // The state object started the ad service already; nothing to ask.
            PlayMenuMusic();
            SetActiveIfSet(GDPRLoadingTextObject, false);
            SetActiveIfSet(StartSetupObject, true);
            SetActiveIfSet(GDPRConsentObject, false);
            return;
        }
        SetActiveIfSet(GDPRLoadingTextObject, true);
        PlayMenuMusic();
        consent->RequestConsentInfoUpdate(engine::ConsentRequestParameters{},
                                          Guarded(*this, [](GDRPConsent& me, const engine::FormError* error) {
                                              me.OnConsentInfoUpdated(error);
                                          }));
    } catch (const std::exception& e) {
        // The menu shows in any case.
        engine::Log::Error(std::string("consent flow could not start: ") + e.what());
        SetAdInitAndLoadStartSetup();
    }
}

// The menu's music plays from the first frame on whichever way the flow goes: a first run's
// choices come before the main menu, whose own start of the music they would otherwise wait for.
void GDRPConsent::PlayMenuMusic() {
    if (mainMusicAudio && !mainMusicAudio->isPlaying() && DataManager::Instance()->GetSoundMute() == "false") {
        mainMusicAudio->SetVolume(1);
        mainMusicAudio->Play();
    }
}

void GDRPConsent::OnConsentInfoUpdated(const engine::FormError* consentError) {
    engine::Log::Info("GDPR 동의 상태 콜백 확인");
    if (consentError) {
        engine::Log::Info("동의 상태 확인 실패 & 동의 이미 한 상태: " + consentError->ToString());
        SetAdInitAndLoadStartSetup();
        return;
    }
    engine::ConsentService* consent = engine::ConsentService::Current();
    if (!consent) {
        SetAdInitAndLoadStartSetup();
        return;
    }
    consent->LoadAndShowConsentFormIfRequired(
        Guarded(*this, [](GDRPConsent& me, const engine::FormError* formError) {
            engine::ConsentService* service = engine::ConsentService::Current();
            if (formError) {
                engine::Log::Info("동의 획득 실패: " + formError->ToString());
            } else if (service && service->CanRequestAds()) {
                DataManager::Instance()->SetGDPRConsent("consent");
            } else {
                DataManager::Instance()->SetGDPRConsent("not");
                engine::Log::Info("광고 요청 불가 상태...");
            }
            me.SetAdInitAndLoadStartSetup();
        }));
}

void GDRPConsent::SetAdInitAndLoadStartSetup() {
    // The game never waits for the ad service to be ready.
    if (engine::AdService* ads = engine::AdService::Current())
        ads->Initialize([](const engine::InitializationStatus*) {});
    PlayMenuMusic();
    SetActiveIfSet(GDPRLoadingTextObject, false);
    SetActiveIfSet(StartSetupObject, true);
    SetActiveIfSet(GDPRConsentObject, false);
}

void GDRPConsent::ShowPrivacyOptionsForm(Completion onComplete) {
    ShowPrivacyOptionsFormThen(std::move(onComplete));
}

void GDRPConsent::OpenPrivacyOptions() {
    ShowPrivacyOptionsForm(Guarded(*this, [](GDRPConsent& me, std::optional<std::string> error) {
        if (error) {
            engine::Log::Info("Failed to show privacy option form : " + *error);
        } else {
            engine::Log::Info("동의가 완료되었습니다. 다음 동작을 수행합니다.");
            // The new answer is the one the next start goes by, as an answer to the first form is.
            engine::ConsentService* service = engine::ConsentService::Current();
            DataManager::Instance()->SetGDPRConsent(service && service->CanRequestAds() ? "consent" : "not");
        }
        me.SetAdInitAndLoadStartSetup();
    }));
}

}  // namespace game
