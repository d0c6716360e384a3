/*
 * Runs one full-screen ad placement per activation, from request to banner. OnEnable puts up the
 * backdrop, then starts the load and a timer side by side. A loaded ad is stored in
 * _interstitialAd, which CheckIfAdCanShow waits for and GiveUpWaiting reads as the sign that the
 * load was answered. Closing, failure, timeout and a platform without ads all end in CloseFrontAd,
 * so the backdrop does not stay up.
 */
#include "game/StageSelect/SelectSceneInterstitialAdmob.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AdService.h"
#include "engine/services/InterstitialAd.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"

namespace game {

void SelectSceneInterstitialAdmob::OnEnable() {
    ++activation_;
    _adUnitId = DataManager::Instance()->adIDSelectstageInterstitial;
    if (_adUnitId == engine::AdService::kUnusedUnitId) {
        // A platform without ads: nothing to load, so no backdrop to flash and no failure to
        // report on every visit; the banner's place is kept as after any ad.
        static bool told = false;
        // The flag is static, so the notice is logged once per run of the program, not once per
        // visit.
        if (!told) engine::Log::Info("interstitial ad: this platform has no ad units; none is loaded");
        told = true;
        SetLoadingText("");
        CloseFrontAd();
        return;
    }
    if (interstitialAdBackGroudObject) interstitialAdBackGroudObject->SetActive(true);
    // Nothing sets it back while the scene lives.
    if (canvas) canvas->sortingOrder = -1;
    LoadInterstitialAd();
    StartTask(GiveUpWaiting());
}

// The backdrop covers the whole screen while the ad loads; a service that never answers must
// not keep the player from the lessons.
engine::FrameTask SelectSceneInterstitialAdmob::GiveUpWaiting() {
    co_await engine::WaitSeconds{kLoadWaitSeconds};
    // A stored ad means the load was answered in time, and its own close or failure event ends the
    // placement.
    if (_interstitialAd) co_return;
    engine::Log::Error("interstitial ad failed to load an ad with error : no answer within " +
                       std::to_string(static_cast<int>(kLoadWaitSeconds)) + " s");
    SetLoadingText("");
    CloseFrontAd();
}

void SelectSceneInterstitialAdmob::OnDisable() {
    // Raising the number here as well makes a request still under way stale at once, before any
    // new activation.
    ++activation_;
    DestroyAd();
}

void SelectSceneInterstitialAdmob::LoadInterstitialAd() {
    // An ad left here from an earlier load would make GiveUpWaiting take the new request for
    // answered.
    if (_interstitialAd) {
        _interstitialAd->Destroy();
        _interstitialAd.reset();
    }
    // A request that throws ends like a failed answer: the text is cleared and the banner takes
    // over.
    try {
        const engine::AdRequest adRequest;
        // The answer can outlive this component, so the callback holds a handle and the activation
        // number. A first visit loads under 1, leaving makes it 2 and returning 3; an answer for 1
        // is then destroyed, not shown.
        engine::InterstitialAd::Load(
            _adUnitId, adRequest,
            [self = handle(), activation = activation_](std::shared_ptr<engine::InterstitialAd> ad,
                                                        const engine::LoadAdError* error) {
                auto* me = static_cast<SelectSceneInterstitialAdmob*>(self.get());
                if (!me || activation != me->activation_ || !me->isActiveAndEnabled()) {
                    // The placement has gone: nothing is shown, and the ad is let go.
                    if (ad) ad->Destroy();
                    return;
                }
                if (!ad || error) {
                    engine::Log::Error("interstitial ad failed to load an ad with error : " +
                                       (error ? error->ToString() : std::string("no ad and no error")));
                    me->SetLoadingText("");
                    me->CloseFrontAd();
                    return;
                }
                const engine::ResponseInfo* info = ad->GetResponseInfo();
                engine::Log::Info("Interstitial ad loaded with response : " +
                                  (info ? info->ToString() : std::string()));
                // The ad is stored before the task starts, so CheckIfAdCanShow finds it on its
                // first pass.
                me->_interstitialAd = std::move(ad);
                me->StartTask(me->CheckIfAdCanShow());
            });
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("interstitial ad could not be requested: ") + e.what());
        SetLoadingText("");
        CloseFrontAd();
    }
}

engine::FrameTask SelectSceneInterstitialAdmob::CheckIfAdCanShow() {
    while (true) {
        if (_interstitialAd) {
            ShowInterstitialAd();
            co_return;
        }
        co_await engine::WaitSeconds{0.1};
    }
}

void SelectSceneInterstitialAdmob::ShowInterstitialAd() {
    // The handlers go on before Show, so that a close or failure reported straight away is not
    // missed.
    RegisterEventHandlers();
    SetLoadingText("");
    _interstitialAd->Show();
}

void SelectSceneInterstitialAdmob::RegisterEventHandlers() {
    // The handle is checked when the event fires, because the component may be gone by then.
    auto close = [self = handle()] {
        if (auto* me = static_cast<SelectSceneInterstitialAdmob*>(self.get())) me->CloseFrontAd();
    };
    _interstitialAd->OnAdFullScreenContentClosed += close;
    _interstitialAd->OnAdFullScreenContentFailed += [close](const engine::AdError&) { close(); };
}

void SelectSceneInterstitialAdmob::CloseFrontAd() {
    if (bannerAdmobObject) bannerAdmobObject->SetActive(true);
    if (interstitialAdBackGroudObject) interstitialAdBackGroudObject->SetActive(false);
    // Where this object carries the component, switching it off leads to OnDisable, which destroys
    // the ad; it therefore comes after the other two switches.
    if (interstitialAdmobObject) interstitialAdmobObject->SetActive(false);
}

void SelectSceneInterstitialAdmob::DestroyAd() {
    if (_interstitialAd) _interstitialAd->Destroy();
    _interstitialAd.reset();
}

void SelectSceneInterstitialAdmob::SetLoadingText(const std::string& text) {
    if (!lodingTextObject) return;
    if (auto* label = lodingTextObject->GetComponent<engine::TextLabel>()) label->text = text;
}

}  // namespace game
