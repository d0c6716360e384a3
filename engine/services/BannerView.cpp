#include "engine/services/BannerView.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AdService.h"
#include "engine/services/ServiceOverlay.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace engine {
namespace {

const Color kStrip = Color::RGBA8(24, 30, 40);
const Color kText = Color::RGBA8(255, 255, 255);
const Color kTag = Color::RGBA8(255, 196, 64);

}  // namespace

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position) {
    if (AdService* ads = AdService::Current()) ++ads->bannerViewsMade;
}

BannerView::~BannerView() {
    if (!destroyed_) Destroy();
}

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) {
        Log::Warning("ads: a destroyed banner view was asked to load; ignored");
        return;
    }
    AdService* ads = AdService::Current();
    assert(ads && "banner views need a running ad service");
    if (!ads) return;
    ++ads->loadsRequested;
    const int generation = ++loadGeneration_;
    const AdService::Fill fill = ads->Decide(unitId_, AdService::Format::Banner);
    std::weak_ptr<BannerView> self = weak_from_this();
    ads->queue().PostFor(self, ads->LatencyFor(unitId_), [self, generation, fill] {
        auto view = self.lock();
        if (!view || view->destroyed_ || generation != view->loadGeneration_) return;
        if (!fill.filled) {
            view->OnBannerAdLoadFailed.Raise(fill.error);
            return;
        }
        view->Show(fill.creative);
        view->loaded_ = true;
        view->OnBannerAdLoaded.Raise();
    });
}

void BannerView::Show(const std::string& creative) {
    if (view_) return;  // a reload keeps the banner on screen
    AdService* ads = AdService::Current();
    SceneObject* canvas = ServiceOverlay::CreateCanvas("BannerAd", ServiceOverlay::kBannerOrder);
    if (!canvas || !ads) return;
    ++ads->bannersShown;
    const bool top = position_ == AdPosition::Top;
    const float y = top ? 1.0f : 0.0f;
    const auto w = static_cast<float>(size_.width);
    const auto h = static_cast<float>(size_.height);
    SceneObject& strip =
        ServiceOverlay::CreateUi("View", *canvas, {{0.5f, y}, {0.5f, y}, {0, 0}, {w, h}, {0.5f, y}});
    // The view spans the width the size asked for, but only the creative and its tag are drawn
    // and take touches: the game's own buttons beside it (a title button in a corner) stay
    // visible and usable.
    ServiceOverlay::AddImage(strip, nullptr, Color{0, 0, 0, 0});
    strip.GetComponent<Image>()->raycastTarget = false;

    // The creative keeps its own shape, as large as the strip allows, centred in it.
    SpritePtr art = ServiceOverlay::DataImage(creative);
    const float aspect = art->aspect > 0 ? art->aspect : 8.0f;
    const float cw = std::min(w, h * aspect);
    const float ch = cw / aspect;
    SceneObject& image =
        ServiceOverlay::CreateUi("Creative", strip, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {cw, ch}});
    ServiceOverlay::AddImage(image, art, {});
    // The art leaves the space between its picture and its play badge free for the words.
    SceneObject& text =
        ServiceOverlay::CreateUi("Text", image, {{0.25f, 0.1f}, {0.9f, 0.9f}, {0, 0}, {0, 0}});
    ServiceOverlay::AddLabel(text, ads->Text("ad_banner_text"), std::max(12, static_cast<int>(ch * 0.3f)),
                             kText);
    // The "Ad" mark on a plate of its own, just left of the creative.
    SceneObject& tag = ServiceOverlay::CreateUi(
        "Tag", image, {{0, 0.5f}, {0, 0.5f}, {-h * 0.08f, 0}, {h * 1.1f, h * 0.5f}, {1, 0.5f}});
    ServiceOverlay::AddImage(tag, nullptr, kStrip);
    SceneObject& tagText = ServiceOverlay::CreateUi("Label", tag, {{0.05f, 0}, {0.95f, 1}, {0, 0}, {0, 0}});
    ServiceOverlay::AddLabel(tagText, ads->Text("ad_label"), std::max(10, static_cast<int>(h * 0.3f)), kTag);
    view_ = canvas->handle();
}

void BannerView::Destroy() {
    destroyed_ = true;
    loaded_ = false;
    ++loadGeneration_;
    ServiceOverlay::Remove(view_);
}

}  // namespace engine
