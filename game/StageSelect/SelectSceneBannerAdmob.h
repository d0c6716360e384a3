#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class BannerView;
}

namespace game {

// The selection screen's banner: shown on arrival when no full-screen ad is due, or by the
// full-screen ad once it is over. It lives while its object is active.
class SelectSceneBannerAdmob : public engine::Component {
private:
    std::string _adUnitId;
    std::shared_ptr<engine::BannerView> _bannerView;

public:
    void OnEnable() override;
    void OnDisable() override;

    void LoadBannerAd();
    void CreateBannerView();
    void DestroyAd();

    engine::BannerView* bannerView() const { return _bannerView.get(); }
};

}  // namespace game
