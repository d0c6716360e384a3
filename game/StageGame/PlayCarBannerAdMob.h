#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class BannerView;
class SceneObject;
}  // namespace engine

namespace game {

// The driving scene's banner, shown by the crash effect a tenth of a second into a crash. When
// the banner has loaded it shows the game-over panel at once; the replay hides this object, which
// takes the banner off the screen.
class PlayCarBannerAdMob : public engine::Component {
private:
    std::string _adUnitId;
    std::shared_ptr<engine::BannerView> _bannerView;

public:
    engine::SceneObject* gameOverPannelObject = nullptr;

    void OnEnable() override;
    void OnDisable() override;

    void LoadBannerAd();
    void CreateBannerView();
    void DestroyAd();

    engine::BannerView* bannerView() const { return _bannerView.get(); }

private:
    void ListenToAdEvents();
};

}  // namespace game
