#pragma once

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/services/AdEvent.h"
#include "engine/services/AdTypes.h"

namespace engine {

class SceneObject;

// A banner view of the house-ad service: placed at the top (or bottom) of the screen, centred,
// showing nothing until a load has filled it. Make one with std::make_shared while an AdService
// runs. After Destroy it is gone from the screen, its pending load is dropped and it cannot be
// used again.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Fetches a banner and shows it in this view; then OnBannerAdLoaded or OnBannerAdLoadFailed,
    // once, on a later frame. A newer load replaces an older one that has not answered.
    void LoadAd(const AdRequest& request);
    void Destroy();

    AdEvent<> OnBannerAdLoaded;
    AdEvent<const LoadAdError&> OnBannerAdLoadFailed;

    const std::string& unitId() const { return unitId_; }
    AdSize size() const { return size_; }
    bool destroyed() const { return destroyed_; }
    bool loaded() const { return loaded_; }
    // The banner on screen, or null.
    SceneObject* viewObject() const { return view_.get(); }

private:
    void Show(const std::string& creative);

    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool destroyed_ = false;
    bool loaded_ = false;
    int loadGeneration_ = 0;
    Handle<SceneObject> view_;
};

}  // namespace engine
