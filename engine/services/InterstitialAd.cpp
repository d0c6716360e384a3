/*
 * Loads a full-screen house ad, shows it once over the scene and reports what happens to it
 * through events. Load asks the ad service for a decision and later hands the callback either an
 * ad or an error. Show builds the overlay, whose close button leads to Close. The events are
 * posted to the service's queue with a weak reference, so they are dropped once the ad is gone or
 * destroyed. The ad has to be owned by a shared_ptr, as Load makes it, for those references to
 * work.
 */
#include "engine/services/InterstitialAd.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AdService.h"
#include "engine/services/ServiceOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"

namespace engine {
namespace {

const Color kBackdrop = Color::RGBA8(12, 16, 22);
const Color kTitle = Color::RGBA8(255, 255, 255);
const Color kBody = Color::RGBA8(214, 224, 236);
const Color kTag = Color::RGBA8(255, 196, 64);

}  // namespace

// Misuse throws at once, while a refused fill arrives later through the callback. The decision is
// made now and copied into the task, so personalised reflects the moment of the request. The error
// pointer refers to the task's own copy and must not be kept after the callback returns.
void InterstitialAd::Load(const std::string& unitId, const AdRequest&, LoadCallback onLoaded) {
    AdService* ads = AdService::Current();
    if (!ads) throw std::logic_error("no ad service is running");
    if (!onLoaded) throw std::logic_error("a full-screen ad load needs a callback");
    ++ads->loadsRequested;
    const AdService::Fill fill = ads->Decide(unitId, AdService::Format::Interstitial);
    ads->queue().Post(ads->LatencyFor(unitId), [unitId, fill, onLoaded = std::move(onLoaded)] {
        if (!fill.filled) {
            onLoaded(nullptr, &fill.error);
            return;
        }
        auto ad = std::make_shared<InterstitialAd>(unitId, fill.creative);
        ad->response_.personalised = fill.personalised;
        // The callback receives the only reference; unless it keeps it, the ad is destroyed right
        // away.
        onLoaded(std::move(ad), nullptr);
    });
}

// response_ copies unitId_ because the parameter has been moved from by then, so unitId_ must be
// declared before response_.
InterstitialAd::InterstitialAd(std::string unitId, std::string creative)
    : unitId_(std::move(unitId)), response_{unitId_, std::move(creative)} {}

InterstitialAd::~InterstitialAd() {
    if (!destroyed_) Destroy();
}

void InterstitialAd::Show() {
    AdService* ads = AdService::Current();
    if (!ads || destroyed_) {
        Log::Warning("ads: a destroyed full-screen ad was asked to show; ignored");
        return;
    }
    if (shown_) {
        Fail({AdError::AlreadyShown, "this full-screen ad has been shown already"});
        return;
    }
    // Set before the steps that can fail, so a failed attempt also uses up the ad: a second Show
    // reports AlreadyShown.
    shown_ = true;
    if (auto error = ads->ShowErrorFor(unitId_)) {
        Fail({AdError::ShowFailed, *error});
        return;
    }
    BuildOverlay();
    if (!overlay_) {
        Fail({AdError::ShowFailed, "there is no screen to show the ad on"});
        return;
    }
    ++ads->interstitialsShown;
    std::weak_ptr<InterstitialAd> self = weak_from_this();
    ads->queue().PostFor(self, 0, [self] {
        if (auto ad = self.lock(); ad && !ad->destroyed_) ad->OnAdFullScreenContentOpened.Raise();
    });
}

void InterstitialAd::BuildOverlay() {
    AdService* ads = AdService::Current();
    SceneObject* canvas = ServiceOverlay::CreateCanvas("InterstitialAd", ServiceOverlay::kFullScreenOrder);
    if (!canvas) return;
    const Vec2 screen = Canvas::ScreenSize();
    const float k = ServiceOverlay::Scale();
    SceneObject& back = ServiceOverlay::CreateUi("Backdrop", *canvas, {});
    ServiceOverlay::AddImage(back, nullptr, kBackdrop);

    // The creative as large as fits in nine tenths of the screen, keeping its shape.
    SpritePtr art = ServiceOverlay::DataImage(response_.creative);
    // The fallback also keeps the division below away from zero.
    const float aspect = art->aspect > 0 ? art->aspect : 16.0f / 9.0f;
    float cw = screen.x * 0.9f;
    float ch = cw / aspect;
    // On a 2000 by 1000 screen an aspect of 1.5 first gives 1800 by 1200; that is over 900 high,
    // so it becomes 1350 by 900.
    if (ch > screen.y * 0.9f) {
        ch = screen.y * 0.9f;
        cw = ch * aspect;
    }
    SceneObject& image =
        ServiceOverlay::CreateUi("Creative", *canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {cw, ch}});
    ServiceOverlay::AddImage(image, art, {});
    // The art keeps its top-left part plain for the words.
    SceneObject& title =
        ServiceOverlay::CreateUi("Title", image, {{0.05f, 0.72f}, {0.6f, 0.92f}, {0, 0}, {0, 0}});
    auto& titleLabel = ServiceOverlay::AddLabel(title, ads->Text("ad_interstitial_title"),
                                                static_cast<int>(ch * 0.075f), kTitle);
    titleLabel.alignment = titleLabel.rtl ? TextAlign::Right : TextAlign::Left;
    SceneObject& body =
        ServiceOverlay::CreateUi("Body", image, {{0.05f, 0.45f}, {0.55f, 0.72f}, {0, 0}, {0, 0}});
    auto& bodyLabel = ServiceOverlay::AddLabel(body, ads->Text("ad_interstitial_body"),
                                               static_cast<int>(ch * 0.042f), kBody);
    bodyLabel.alignment = bodyLabel.rtl ? TextAlign::Right : TextAlign::Left;
    bodyLabel.verticalAlignment = TextVAlign::Top;
    SceneObject& tag = ServiceOverlay::CreateUi(
        "Tag", *canvas, {{0, 1}, {0, 1}, {24 * k, -20 * k}, {120 * k, 56 * k}, {0, 1}});
    ServiceOverlay::AddLabel(tag, ads->Text("ad_label"), static_cast<int>(34 * k), kTag);

    // Never under 48 pixels, so it stays large enough to tap: a scale of 0.4 would give 44 and is
    // raised to 48.
    const float side = std::max(48.0f, 110 * k);
    SceneObject& close = ServiceOverlay::CreateUi("InterstitialAd.Close", *canvas,
                                                  {{1, 1}, {1, 1}, {-24 * k, -24 * k}, {side, side}, {1, 1}});
    ServiceOverlay::AddImage(close, ServiceOverlay::DataImage("ads/close.svg"), {});
    std::weak_ptr<InterstitialAd> self = weak_from_this();
    // A strong reference here would let the ad's own button keep the ad alive.
    close.AddComponent<Button>().onClick = [self] {
        if (auto ad = self.lock()) ad->Close();
    };
    // Set last; Show takes an empty overlay_ to mean that nothing could be built.
    overlay_ = canvas->handle();
}

void InterstitialAd::Close() {
    // Lets one close through, so a second tap raises no further event.
    if (closed_ || destroyed_) return;
    closed_ = true;
    ServiceOverlay::Remove(overlay_);
    AdService* ads = AdService::Current();
    if (!ads) return;
    std::weak_ptr<InterstitialAd> self = weak_from_this();
    ads->queue().PostFor(self, 0, [self] {
        if (auto ad = self.lock(); ad && !ad->destroyed_) ad->OnAdFullScreenContentClosed.Raise();
    });
}

void InterstitialAd::Fail(AdError error) {
    AdService* ads = AdService::Current();
    if (!ads || destroyed_) return;
    std::weak_ptr<InterstitialAd> self = weak_from_this();
    ads->queue().PostFor(self, 0, [self, error] {
        if (auto ad = self.lock(); ad && !ad->destroyed_) ad->OnAdFullScreenContentFailed.Raise(error);
    });
}

// Unlike Close, raises no closed event; the flag also silences events already queued.
void InterstitialAd::Destroy() {
    destroyed_ = true;
    ServiceOverlay::Remove(overlay_);
}

}  // namespace engine
