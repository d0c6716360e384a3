#include "game/StageGame/TargetGuide.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"

namespace game {

void TargetGuide::Awake() {
    assert(guideObject && camera && carTransform && "TargetGuide: its objects must be wired");
}

namespace {

engine::Rect BoundsOnScreen(const engine::SceneObject& target, const engine::Camera::View& view) {
    const engine::Vec2 size = target.GetComponent<engine::BoxCollider2D>()->size;
    engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const engine::Vec2 c : {engine::Vec2{-0.5f, -0.5f}, engine::Vec2{-0.5f, 0.5f},
                                 engine::Vec2{0.5f, 0.5f}, engine::Vec2{0.5f, -0.5f}}) {
        const engine::Vec2 p = view.ToScreen(target.transform().TransformPoint({c.x * size.x, c.y * size.y, 0}).xy());
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

bool TargetGuide::NextTargetOnScreen(engine::Rect* bounds) const {
    const DataManager* dm = DataManager::Instance();
    engine::SceneObject* target = dm->isGameOver || dm->clearStage ? nullptr : NextTarget();
    if (!target || !camera) return false;
    *bounds = BoundsOnScreen(*target, camera->ViewFor(engine::Canvas::ScreenSize()));
    return true;
}

engine::SceneObject* TargetGuide::NextTarget() const {
    for (engine::SceneObject* t : targetObjects) {
        if (t && t->activeInHierarchy() && t->GetComponent<engine::BoxCollider2D>()) return t;
    }
    return nullptr;
}

engine::Vec2 TargetGuide::ClearPlace(engine::Vec2 from, engine::Vec2 edge, engine::Vec2 dir, engine::Vec2 screen,
                                     engine::Vec2 arrowSize) const {
    const float k = screen.y / 1080.0f;
    // The arrow is turned along the line: what it covers is bounded by a square this far from
    // its middle each way, and the gap comes on top.
    const float half = 0.5f * std::max(arrowSize.x, arrowSize.y) * (std::fabs(dir.x) + std::fabs(dir.y)) + kGap * k;
    std::vector<engine::Rect> avoid;
    for (const engine::SceneObject* o : avoidObjects) {
        if (!o || !o->activeInHierarchy()) continue;
        if (const auto* r = o->GetComponent<engine::RectTransform>()) avoid.push_back(r->screenRect());
    }
    auto clear = [&](engine::Vec2 p) {
        for (const engine::Rect& r : avoid) {
            const engine::Vec2 lo = r.min(), hi = r.max();
            const float x0 = std::min(lo.x, hi.x), x1 = std::max(lo.x, hi.x);
            const float y0 = std::min(lo.y, hi.y), y1 = std::max(lo.y, hi.y);
            if (p.x + half > x0 && p.x - half < x1 && p.y + half > y0 && p.y - half < y1) return false;
        }
        return true;
    };
    if (clear(edge)) return edge;
    // Back from the edge towards the car, as far out as it is free (the car may stand outside
    // the arrow's part of the screen: the way back runs straight to it, on the screen).
    const float step = std::max(1.0f, 4.0f * k);
    const float along = (from - edge).Length();
    if (along > 0) {
        const engine::Vec2 back = (from - edge) / along;
        for (float s = step; s <= along - kNearestToCar * k; s += step) {
            const engine::Vec2 p = edge + back * s;
            if (clear(p)) return p;
        }
    }
    // The whole line is taken: the free place on the edge of the arrow's part of the screen
    // nearest to where the line leaves it.
    const engine::Vec2 lo{screen.x * kLeft, screen.y * kBottom}, hi{screen.x * kRight, screen.y * kTop};
    const float w = hi.x - lo.x, h = hi.y - lo.y, perimeter = 2 * (w + h);
    auto onEdge = [&](float u) -> engine::Vec2 {
        u = std::fmod(std::fmod(u, perimeter) + perimeter, perimeter);
        if (u < w) return {lo.x + u, lo.y};
        if ((u -= w) < h) return {hi.x, lo.y + u};
        if ((u -= h) < w) return {hi.x - u, hi.y};
        return {lo.x, hi.y - (u - w)};
    };
    float at = 0, best = 1e30f;
    for (float u = 0; u < perimeter; u += step) {
        const float d = (onEdge(u) - edge).Length();
        if (d < best) {
            best = d;
            at = u;
        }
    }
    for (float d = step; d < perimeter / 2; d += step) {
        for (const float u : {at + d, at - d}) {
            if (clear(onEdge(u))) return onEdge(u);
        }
    }
    return edge;
}

void TargetGuide::Update() {
    const DataManager* dm = DataManager::Instance();
    engine::SceneObject* target = dm->isGameOver || dm->clearStage ? nullptr : NextTarget();
    if (!target) {
        if (guideObject->activeSelf()) guideObject->SetActive(false);
        return;
    }
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    const engine::Camera::View view = camera->ViewFor(screen);
    const engine::Rect bounds = BoundsOnScreen(*target, view);
    const engine::Vec2 lo = bounds.min(), hi = bounds.max();
    const bool inView = lo.x < screen.x && hi.x > 0 && lo.y < screen.y && hi.y > 0;
    if (inView) {
        if (guideObject->activeSelf()) guideObject->SetActive(false);
        return;
    }
    // From the middle of the car's body towards the middle of the target.
    const engine::Vec2 from = view.ToScreen(carTransform->TransformPoint({0, 5, 0}).xy());
    engine::Vec2 dir = (lo + hi) * 0.5f - from;
    const float length = dir.Length();
    if (!(length > 0)) return;
    dir = dir / length;
    // Where that line leaves the arrow's part of the screen.
    const engine::Vec2 boxLo{screen.x * kLeft, screen.y * kBottom}, boxHi{screen.x * kRight, screen.y * kTop};
    const engine::Vec2 start{std::clamp(from.x, boxLo.x, boxHi.x), std::clamp(from.y, boxLo.y, boxHi.y)};
    float t = 1e9f;
    if (dir.x > 1e-6f) t = std::min(t, (boxHi.x - start.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, (boxLo.x - start.x) / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (boxHi.y - start.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, (boxLo.y - start.y) / dir.y);
    auto* rect = guideObject->GetComponent<engine::RectTransform>();
    assert(rect && "TargetGuide: the arrow needs a RectTransform");
    rect->SetAnchoredPosition(ClearPlace(from, start + dir * std::max(t, 0.0f), dir, screen, rect->sizeDelta()));
    // The sprite points up; turned counter-clockwise by the angle from up to the direction.
    guideObject->transform().SetLocalRotation(std::atan2(-dir.x, dir.y) * engine::kRadToDeg);
    if (!guideObject->activeSelf()) guideObject->SetActive(true);
}

}  // namespace game
