#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/services/AdEvent.h"
#include "engine/services/AdTypes.h"

namespace engine {

class SceneObject;

// A full-screen house ad. Load answers once, on a later frame, with an ad or with an error.
// Show covers the screen with the ad and its close button ("InterstitialAd.Close"); closing it
// raises OnAdFullScreenContentClosed, a failure to show raises OnAdFullScreenContentFailed, each
// once, on a later frame. Destroy takes it off the screen and silences it.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, const LoadAdError* error)>;

    // Throws std::logic_error when no ad service runs or no callback is given: a programming
    // error the caller may catch, as the game does.
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback onLoaded);

    InterstitialAd(std::string unitId, std::string creative);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    const ResponseInfo* GetResponseInfo() const { return &response_; }
    bool CanShowAd() const { return !destroyed_ && !shown_; }
    void Show();
    void Destroy();

    AdEvent<> OnAdFullScreenContentOpened;
    AdEvent<> OnAdFullScreenContentClosed;
    AdEvent<const AdError&> OnAdFullScreenContentFailed;

    bool destroyed() const { return destroyed_; }
    bool showing() const { return static_cast<bool>(overlay_); }
    SceneObject* overlayObject() const { return overlay_.get(); }

private:
    void BuildOverlay();
    void Close();
    void Fail(AdError error);

    std::string unitId_;
    ResponseInfo response_;
    bool destroyed_ = false;
    bool shown_ = false;
    bool closed_ = false;
    Handle<SceneObject> overlay_;
};

}  // namespace engine
