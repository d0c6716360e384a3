#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Canvas;
class InterstitialAd;
class SceneObject;
}  // namespace engine

namespace game {

// The selection screen's full-screen ad: covers the screen with a backdrop and a loading text,
// loads the ad and shows it as soon as it has loaded; when it is closed or fails, the banner
// starts and this object hides itself. Without an answer after a few seconds it gives up as on
// a failed load; on a platform without ads it loads nothing at all. A load answer that comes after the object was hidden or
// the scene was left is dropped.
class SelectSceneInterstitialAdmob : public engine::Component {
public:
    // How long the backdrop waits for the ad before the placement gives up, as on a failed load.
    static constexpr double kLoadWaitSeconds = 5;

private:
    std::string _adUnitId;

public:
    engine::SceneObject* interstitialAdmobObject = nullptr;
    engine::SceneObject* bannerAdmobObject = nullptr;
    engine::SceneObject* interstitialAdBackGroudObject = nullptr;
    engine::SceneObject* lodingTextObject = nullptr;

private:
    std::shared_ptr<engine::InterstitialAd> _interstitialAd;

public:
    engine::Canvas* canvas = nullptr;

    void OnEnable() override;
    void OnDisable() override;

    void LoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyAd();

    engine::InterstitialAd* interstitialAd() const { return _interstitialAd.get(); }

private:
    void RegisterEventHandlers();
    void CloseFrontAd();
    engine::FrameTask CheckIfAdCanShow();
    engine::FrameTask GiveUpWaiting();
    void SetLoadingText(const std::string& text);

    // Each activation loads anew; an answer for an earlier one is not this one's.
    int activation_ = 0;
};

}  // namespace game
