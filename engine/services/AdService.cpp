/*
 * Answers ad requests from the service settings instead of a network. Decide tests a request
 * against a chain of refusals and, if none applies, names the picture to show and whether consent
 * allows personalising. Initialize finishes through queue_, so initialized() turns true only when
 * the posted work runs.
 */
#include "engine/services/AdService.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/services/ConsentService.h"
#include "engine/ui/Canvas.h"

namespace engine {

std::string AdError::ToString() const {
    const char* name = "internal error";
    // An unlisted code keeps the name "internal error", and its number is still printed.
    switch (code) {
        case InvalidRequest:
            name = "invalid request";
            break;
        case NetworkError:
            name = "network error";
            break;
        case NoFill:
            name = "no fill";
            break;
        case AlreadyShown:
            name = "already shown";
            break;
        case ShowFailed:
            name = "show failed";
            break;
        default:
            break;
    }
    return "code " + std::to_string(code) + " (" + name + "): " + message;
}

AdSize AdSize::GetLandscapeAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    const Vec2 screen = Canvas::ScreenSize();
    AdSize size;
    size.width = width == FullWidth ? static_cast<int>(screen.x) : std::max(0, width);
    // A tenth of the screen height, rounded and held to 40 to 120: 720 gives 72, 300 gives 40 and
    // 1440 gives 120.
    size.height = std::clamp(static_cast<int>(screen.y * 0.1f + 0.5f), 40, 120);
    return size;
}

AdService::AdService(Engine& engine, ServiceSettings settings, ServiceTextProvider texts)
    : engine_(engine), settings_(std::move(settings)), texts_(std::move(texts)), queue_(engine) {}

AdService::~AdService() = default;

AdService* AdService::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetService<AdService>() : nullptr;
}

void AdService::Initialize(InitCallback onComplete) {
    ++initializeCalls_;
    Log::Info("ads: initialise (house ads)");
    queue_.Post(0, [this, onComplete = std::move(onComplete)] {
        // Set before the callback, so the game already sees the service as ready inside it. The
        // status is a local, and its pointer is valid only during the call.
        initialized_ = true;
        InitializationStatus status;
        if (onComplete) onComplete(&status);
    });
}

void AdService::SetRaiseEventsOnMainThread(bool onMainThread) {
    raiseEventsOnMainThread_ = onMainThread;
    // Our service answers on the main thread in any case; the switch is recorded for the game
    // to rely on and for tests to see.
    Log::Info(std::string("ads: events on the main thread = ") + (onMainThread ? "true" : "false"));
}

AdService::Fill AdService::Decide(const std::string& unitId, Format format) const {
    // Starts unfilled, so each refusal only sets its error. The first match wins: the placeholder
    // unit is an invalid request even with the network down.
    Fill f;
    if (unitId == kUnusedUnitId) {
        f.error = {
            AdError::InvalidRequest,
            "ad unit id \"unused\" is the placeholder of a platform without ads; there is no ad to load"};
        return f;
    }
    if (unitId.empty()) {
        f.error = {AdError::InvalidRequest, "no ad unit id was given"};
        return f;
    }
    const Platform* platform = engine_.GetService<Platform>();
    // Without a Platform service the network is taken to be reachable.
    if (platform && !platform->IsNetworkReachable()) {
        f.error = {AdError::NetworkError, "the network cannot be reached; no ad request was sent"};
        return f;
    }
    if (!settings_.FillFor(unitId)) {
        f.error = {AdError::NoFill, "no ad to show for unit \"" + unitId + "\""};
        return f;
    }
    f.filled = true;
    const ConsentService* consent = engine_.GetService<ConsentService>();
    // Only an explicit grant counts; a missing consent service or another choice leaves the ad
    // unpersonalised.
    f.personalised = consent && consent->choice() == ConsentStateFile::Choice::Granted;
    f.creative = format == Format::Banner ? "ads/banner.svg" : "ads/interstitial.svg";
    return f;
}

ServiceText AdService::Text(const std::string& key) const {
    // With no provider, the key itself is handed back in place of a looked-up text.
    if (texts_) return texts_(key);
    return ServiceText{key, {}, false};
}

}  // namespace engine
