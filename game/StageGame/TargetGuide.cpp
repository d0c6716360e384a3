#include "game/StageGame/TargetGuide.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"

namespace game {

void TargetGuide::Awake() {
    assert(guideObject && camera && carTransform && "TargetGuide: its objects must be wired");
}

engine::SceneObject* TargetGuide::NextTarget() const {
    for (engine::SceneObject* t : targetObjects) {
        if (t && t->activeInHierarchy() && t->GetComponent<engine::BoxCollider2D>()) return t;
    }
    return nullptr;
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
    const engine::Vec2 size = target->GetComponent<engine::BoxCollider2D>()->size;
    engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const engine::Vec2 c : {engine::Vec2{-0.5f, -0.5f}, engine::Vec2{-0.5f, 0.5f},
                                 engine::Vec2{0.5f, 0.5f}, engine::Vec2{0.5f, -0.5f}}) {
        const engine::Vec2 p =
            view.ToScreen(target->transform().TransformPoint({c.x * size.x, c.y * size.y, 0}).xy());
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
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
    rect->SetAnchoredPosition(start + dir * std::max(t, 0.0f));
    // The sprite points up; turned counter-clockwise by the angle from up to the direction.
    guideObject->transform().SetLocalRotation(std::atan2(-dir.x, dir.y) * engine::kRadToDeg);
    if (!guideObject->activeSelf()) guideObject->SetActive(true);
}

}  // namespace game
