/*
 * Builds the consent dialog as one overlay canvas and turns a tap on either of its buttons into a
 * single yes or no. Show lays a dimmed backdrop under a panel, fills the panel with icon, title,
 * body and buttons, and returns a handle to the canvas. The two button handlers share one stored
 * callback, so whichever runs first uses it up. Wording comes from the caller's text function,
 * which also says whether a text runs right to left.
 */
#include "engine/services/ConsentForm.h"

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/services/ServiceOverlay.h"
#include "engine/ui/TextLabel.h"

namespace engine {
namespace {

const Color kDim = Color::RGBA8(6, 8, 12, 215);
const Color kTitle = Color::RGBA8(255, 196, 64);
const Color kBody = Color::RGBA8(226, 232, 240);
const Color kAgree = Color::RGBA8(46, 125, 84);
const Color kDecline = Color::RGBA8(70, 82, 100);
const Color kButtonText = Color::RGBA8(255, 255, 255);

}  // namespace

Handle<SceneObject> ConsentForm::Show(Kind kind, const std::function<ServiceText(const std::string&)>& text,
                                      std::function<void(bool)> onAnswer) {
    // One above the order used for full-screen ads, so the two canvases never share a level.
    SceneObject* canvas = ServiceOverlay::CreateCanvas("ConsentForm", ServiceOverlay::kFullScreenOrder + 1);
    // onAnswer is never called on this path; the null handle is the caller's only sign that
    // nothing was shown.
    if (!canvas) return {};
    const float k = ServiceOverlay::Scale();
    SceneObject& dim = ServiceOverlay::CreateUi("Backdrop", *canvas, {});
    ServiceOverlay::AddImage(dim, nullptr, kDim);
    SceneObject& panel =
        ServiceOverlay::CreateUi("Panel", *canvas, {{0.18f, 0.1f}, {0.82f, 0.9f}, {0, 0}, {0, 0}});
    ServiceOverlay::AddImage(panel, ServiceOverlay::DataImage("ads/consent_panel.svg"), {});

    SceneObject& icon = ServiceOverlay::CreateUi(
        "Icon", panel, {{0.04f, 1}, {0.04f, 1}, {0, -30 * k}, {110 * k, 110 * k}, {0, 1}});
    ServiceOverlay::AddImage(icon, ServiceOverlay::DataImage("ads/privacy.svg"), {}, true);

    const ServiceText title = text(kind == Kind::Consent ? "consent_title" : "privacy_title");
    SceneObject& titleObj =
        ServiceOverlay::CreateUi("Title", panel, {{0.14f, 0.8f}, {0.96f, 0.96f}, {0, 0}, {0, 0}});
    auto& titleLabel = ServiceOverlay::AddLabel(titleObj, title, static_cast<int>(58 * k), kTitle);
    titleLabel.alignment = title.rtl ? TextAlign::Right : TextAlign::Left;

    const ServiceText body = text("consent_body");
    SceneObject& bodyObj =
        ServiceOverlay::CreateUi("Body", panel, {{0.06f, 0.28f}, {0.94f, 0.78f}, {0, 0}, {0, 0}});
    auto& bodyLabel = ServiceOverlay::AddLabel(bodyObj, body, static_cast<int>(40 * k), kBody);
    bodyLabel.alignment = body.rtl ? TextAlign::Right : TextAlign::Left;
    bodyLabel.verticalAlignment = TextVAlign::Top;
    bodyLabel.wrap = true;

    // One answer only: the first tap removes the form and answers; later taps find nothing.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(onAnswer));
    Handle<SceneObject> form = canvas->handle();
    // Each button gets its own copy of this closure, but the copies point at the same function
    // object, so emptying it through one is seen by the other.
    auto tap = [answer, form](bool agreed) mutable {
        if (!*answer) return;
        // The callback moves to a local first, so it stays valid while the form and its buttons
        // are removed.
        auto once = std::move(*answer);
        *answer = nullptr;
        ServiceOverlay::Remove(form);
        once(agreed);
    };
    // Both answers are the same size and equally plain to see; declining is as easy as agreeing.
    const bool rtl = body.rtl;
    // Each slot is 0.41 of the panel wide with a gap of 0.06 between them; for right-to-left text
    // they swap, putting Decline on the right.
    const ServiceOverlay::Rect left{{0.06f, 0.06f}, {0.47f, 0.22f}, {0, 0}, {0, 0}};
    const ServiceOverlay::Rect right{{0.53f, 0.06f}, {0.94f, 0.22f}, {0, 0}, {0, 0}};
    ServiceOverlay::CreateButton("ConsentForm.Decline", panel, rtl ? right : left, text("consent_decline"),
                                 static_cast<int>(38 * k), kDecline, kButtonText,
                                 [tap]() mutable { tap(false); });
    ServiceOverlay::CreateButton("ConsentForm.Agree", panel, rtl ? left : right, text("consent_agree"),
                                 static_cast<int>(38 * k), kAgree, kButtonText,
                                 [tap]() mutable { tap(true); });
    return form;
}

}  // namespace engine
