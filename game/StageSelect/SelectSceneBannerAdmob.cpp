/*
 * Builds a banner view and requests an ad for it when the component is enabled, and destroys the
 * view again when it is disabled.
 */
#include "game/StageSelect/SelectSceneBannerAdmob.h"

#include "engine/core/Log.h"
#include "engine/services/AdService.h"
#include "engine/services/BannerView.h"
#include "game/GameManager/DataManager.h"

namespace game {

void SelectSceneBannerAdmob::OnEnable() {
    _adUnitId = DataManager::Instance()->adIDSelectstageBanner;
    LoadBannerAd();
}

void SelectSceneBannerAdmob::OnDisable() {
    DestroyAd();
}

void SelectSceneBannerAdmob::LoadBannerAd() {
    if (!engine::AdService::Current()) {
        engine::Log::Warning("selection banner: no ad service is running; no banner");
        return;
    }
    // An existing view is reused, so a second call loads into it instead of stacking another
    // banner.
    if (!_bannerView) CreateBannerView();
    const engine::AdRequest adRequest;
    _bannerView->LoadAd(adRequest);
}

void SelectSceneBannerAdmob::CreateBannerView() {
    if (_bannerView) DestroyAd();
    _bannerView = std::make_shared<engine::BannerView>(
        _adUnitId,
        engine::AdSize::GetLandscapeAnchoredAdaptiveBannerAdSizeWithWidth(engine::AdSize::FullWidth),
        engine::AdPosition::Top);
}

void SelectSceneBannerAdmob::DestroyAd() {
    // The reset after Destroy makes a repeated call harmless and lets the next LoadBannerAd build
    // a new view.
    if (_bannerView) {
        _bannerView->Destroy();
        _bannerView.reset();
    }
}

}  // namespace game
