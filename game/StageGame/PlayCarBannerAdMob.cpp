/*
 * Ties a banner's life to this component: enabling it reads the ad unit id, creates the view,
 * attaches the handlers and requests an ad, and disabling it destroys the view. The load event
 * then brings up the game-over panel.
 */
#include "game/StageGame/PlayCarBannerAdMob.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AdService.h"
#include "engine/services/BannerView.h"
#include "game/GameManager/DataManager.h"

namespace game {

void PlayCarBannerAdMob::OnEnable() {
    _adUnitId = DataManager::Instance()->adIDPlaycarBanner;
    LoadBannerAd();
}

void PlayCarBannerAdMob::OnDisable() {
    DestroyAd();
}

void PlayCarBannerAdMob::LoadBannerAd() {
    if (!engine::AdService::Current()) {
        engine::Log::Warning("driving banner: no ad service is running; no banner");
        return;
    }
    if (!_bannerView) CreateBannerView();
    const engine::AdRequest adRequest;
    // Attached before the request, so that a load that finishes at once still finds its handler.
    ListenToAdEvents();
    _bannerView->LoadAd(adRequest);
}

void PlayCarBannerAdMob::CreateBannerView() {
    if (_bannerView) DestroyAd();
    _bannerView = std::make_shared<engine::BannerView>(
        _adUnitId,
        engine::AdSize::GetLandscapeAnchoredAdaptiveBannerAdSizeWithWidth(engine::AdSize::FullWidth),
        engine::AdPosition::Top);
}

void PlayCarBannerAdMob::ListenToAdEvents() {
    // A banner that loads while the crash image still grows shows the panel early; the panel
    // then ends the crash effect itself.
    _bannerView->OnBannerAdLoaded += [self = handle()] {
        // The handler holds a handle instead of `this`, because the event can arrive after the
        // component is gone; the null check covers that.
        auto* me = static_cast<PlayCarBannerAdMob*>(self.get());
        if (me && me->gameOverPannelObject) me->gameOverPannelObject->SetActive(true);
    };
    _bannerView->OnBannerAdLoadFailed += [](const engine::LoadAdError&) {};
}

void PlayCarBannerAdMob::DestroyAd() {
    // There is no view when no ad service was running. The reset lets the next LoadBannerAd build
    // a new one.
    if (_bannerView) {
        _bannerView->Destroy();
        _bannerView.reset();
    }
}

}  // namespace game
