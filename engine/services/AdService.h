#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/services/AdTypes.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/ServiceText.h"

namespace engine {

class Engine;

// The ad SDK as the game sees it, answered by our own house-ad service: no ad network can be
// reached from here, so every ad is one of the game's own, drawn from data/ads/, and whether a
// unit fills, how long a load takes and whether showing fails come from the service settings.
// Every callback and event runs once, on the main thread, between frames; latencies run on the
// game clock. Banner views and full-screen ads (BannerView, InterstitialAd) reach the running
// service through Current().
class AdService {
public:
    using InitCallback = std::function<void(const InitializationStatus*)>;

    // The unit id of a platform with no ads; it never fills.
    static inline const std::string kUnusedUnitId = "unused";

    AdService(Engine& engine, ServiceSettings settings, ServiceTextProvider texts = {});
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    static AdService* Current();

    // Harmless when called again; each call's callback runs once, on a later frame.
    void Initialize(InitCallback onComplete);
    void SetRaiseEventsOnMainThread(bool onMainThread);
    bool raiseEventsOnMainThread() const { return raiseEventsOnMainThread_; }
    int initializeCalls() const { return initializeCalls_; }
    bool initialized() const { return initialized_; }

    // The service's side of a load: what the unit gives now, and after how long.
    struct Fill {
        bool filled = false;
        LoadAdError error;
        std::string creative;  // for a filled unit
        // The consent service's answer at the time of the request: a choice changed in the
        // privacy options counts from the next request on.
        bool personalised = false;
    };
    enum class Format { Banner, Interstitial };
    Fill Decide(const std::string& unitId, Format format) const;
    double LatencyFor(const std::string& unitId) const { return settings_.LatencyFor(unitId); }
    std::optional<std::string> ShowErrorFor(const std::string& unitId) const {
        return settings_.ShowErrorFor(unitId);
    }
    ServiceText Text(const std::string& key) const;
    MainThreadQueue& queue() { return queue_; }
    const ServiceSettings& settings() const { return settings_; }

    // Counts for tests and the state dump.
    int loadsRequested = 0;
    int bannerViewsMade = 0;
    int bannersShown = 0;
    int interstitialsShown = 0;

private:
    Engine& engine_;
    ServiceSettings settings_;
    ServiceTextProvider texts_;
    MainThreadQueue queue_;
    bool raiseEventsOnMainThread_ = false;
    bool initialized_ = false;
    int initializeCalls_ = 0;
};

}  // namespace engine
