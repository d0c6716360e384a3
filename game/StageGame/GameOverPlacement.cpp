#include "game/StageGame/GameOverPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/services/AdTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/Learning/AttemptRecorder.h"
#include "game/Learning/DriveRecord.h"
#include "game/StageGame/CarMotion/CarGeometry.h"

namespace game {
namespace {

using engine::Rect;
using engine::Vec2;

float OverlapArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0.0f;
}

Rect Around(Vec2 centre, float halfSide) {
    return {centre.x - halfSide, centre.y - halfSide, 2 * halfSide, 2 * halfSide};
}

Rect Grow(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

}  // namespace

PanelPlace ChoosePanelPlace(Vec2 screen, Vec2 panelSize, const std::vector<Rect>& keepClear,
                            const std::vector<Rect>& avoid) {
    // Tried positions per axis: enough to find a gap beside a car anywhere on the screen.
    constexpr int kSteps = 16;
    constexpr float kScales[] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
    const Vec2 far = keepClear.empty() ? screen * 0.5f : keepClear.front().center();
    PanelPlace fallback;
    fallback.clear = false;
    float fallbackCovered = std::numeric_limits<float>::max();
    for (float scale : kScales) {
        const float w = std::min(screen.x, panelSize.x * scale);
        const float h = std::min(screen.y, panelSize.y * scale);
        // A small gap to the screen's edge, as the other panels keep.
        const float edge = std::max(0.0f, std::min({screen.y * 0.02f, (screen.x - w) / 2, (screen.y - h) / 2}));
        const float spanX = std::max(0.0f, screen.x - w - 2 * edge);
        const float spanY = std::max(0.0f, screen.y - h - 2 * edge);
        PanelPlace best;
        bool found = false;
        float bestScore = 0;
        for (int i = 0; i <= kSteps; ++i) {
            for (int j = 0; j <= kSteps; ++j) {
                const Rect r{edge + spanX * static_cast<float>(i) / kSteps,
                             edge + spanY * static_cast<float>(j) / kSteps, w, h};
                float covered = 0;
                for (const Rect& k : keepClear) covered += OverlapArea(r, k);
                if (covered > 0) {
                    if (covered < fallbackCovered) {
                        fallbackCovered = covered;
                        fallback = {r, scale, false};
                    }
                    continue;
                }
                float avoided = 0;
                for (const Rect& a : avoid) avoided += OverlapArea(r, a);
                const Vec2 c = r.center();
                // Covering what should rather stay free weighs most; then the middle height and
                // the distance from the car.
                const float score = avoided * 4 / std::max(1.0f, w) + std::fabs(c.y - screen.y / 2) -
                                    0.5f * std::fabs(c.x - far.x);
                if (!found || score < bestScore) {
                    found = true;
                    bestScore = score;
                    best = {r, scale, true};
                }
            }
        }
        if (found) return best;
    }
    return fallback;
}

std::vector<Rect> GameOverPlacement::KeepClear() const {
    std::vector<Rect> out;
    if (!camera || !carTransform) return out;
    const Vec2 screen = engine::Canvas::ScreenSize();
    const float k = screen.y / 1080.0f;
    const engine::Transform& car = *carTransform;
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi = lo * -1.0f;
    for (Vec2 v : CarGeometry::kOutline) {
        const engine::Vec3 w = car.TransformPoint({v.x, v.y, 0});
        const Vec2 p = camera->WorldToScreenPoint(w, screen);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    out.push_back(Grow({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, 24 * k));
    const auto record = recorder ? recorder->lastEnded() : nullptr;
    if (record && record->outcome == DriveRecord::Outcome::Crashed && record->hasContactPoint) {
        const Vec2 p = camera->WorldToScreenPoint({record->contactPoint.x, record->contactPoint.y, 0}, screen);
        // Enough around the point to show what was hit.
        out.push_back(Around(p, 90 * k));
    }
    return out;
}

void GameOverPlacement::OnEnable() {
    Place();
}

void GameOverPlacement::Update() {
    // A window resized under the panel, or a view that settled after the crash. A place that
    // could not be clear is not looked for again each frame.
    const Vec2 screen = engine::Canvas::ScreenSize();
    bool covers = false;
    for (const Rect& r : KeepClear()) covers = covers || OverlapArea(place_.rect, r) > 0;
    if ((covers && place_.clear) || screen.x != placedFor_.x || screen.y != placedFor_.y) Place();
}

void GameOverPlacement::Place() {
    auto* rt = sceneObject().GetComponent<engine::RectTransform>();
    if (!rt) return;
    const Vec2 screen = engine::Canvas::ScreenSize();
    placedFor_ = screen;
    const float k = screen.y / 1080.0f;
    std::vector<Rect> avoid;
    // The banner is drawn at the top, over the game.
    const engine::AdSize banner =
        engine::AdSize::GetLandscapeAnchoredAdaptiveBannerAdSizeWithWidth(engine::AdSize::FullWidth);
    avoid.push_back({0, screen.y - static_cast<float>(banner.height), screen.x, static_cast<float>(banner.height)});
    for (engine::SceneObject* o : avoidObjects) {
        if (!o || !o->activeInHierarchy()) continue;
        if (auto* r = o->GetComponent<engine::RectTransform>()) avoid.push_back(r->screenRect());
    }
    place_ = ChoosePanelPlace(screen, referenceSize * k, KeepClear(), avoid);
    // The panel keeps its full-size layout inside and is drawn smaller where the screen is short.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(referenceSize * k);
    rt->SetAnchoredPosition(place_.rect.center());
    sceneObject().transform().SetLocalScale({place_.scale, place_.scale, 1});
    rt->SyncTree();
}

void CrashEffectAtContact::Update() {
    if (!camera || !recorder) return;
    const auto record = recorder->lastEnded();
    // The car records its crash in the same physics step that shows this image; until then (and
    // for a crash without a contact point) the image stays where the layout put it.
    if (!record || record->outcome != DriveRecord::Outcome::Crashed || !record->hasContactPoint) return;
    auto* rt = sceneObject().GetComponent<engine::RectTransform>();
    if (!rt) return;
    const Vec2 screen = engine::Canvas::ScreenSize();
    const Vec2 p = camera->WorldToScreenPoint({record->contactPoint.x, record->contactPoint.y, 0}, screen);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition(p);
}

}  // namespace game
