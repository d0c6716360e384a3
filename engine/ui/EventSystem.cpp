/*
 * Routes each finger's actions from a screen position to component callbacks. Dispatch hit-tests a
 * Down with Raycast and FindHandler, stores the result in presses_ under the finger's id and
 * delivers it through Send; Move and Up look that entry up instead of hit-testing again. Targets
 * are held as handles and checked with Reachable before use. Once Send or DropLostTargets clears
 * one, the finger stays silent until its next Down.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/input/PointerEvent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
bool Reachable(const SceneObject* o) {
    return o && !o->destroyPending() && o->activeInHierarchy();
}
}  // namespace

SceneObject* EventSystem::Raycast(const std::vector<Canvas*>& canvases, Vec2 screenPoint) {
    std::vector<Graphic*> graphics;
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        graphics.clear();
        (*it)->CollectGraphics(graphics);
        // The graphic collected last is tested first, so it wins where several overlap.
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            if (!(*g)->IsRaycastTarget()) continue;
            SceneObject& o = (*g)->graphicComponent().sceneObject();
            const RectTransform* rt = o.GetComponent<RectTransform>();
            if (rt && rt->ContainsScreenPoint(screenPoint)) return &o;
        }
    }
    return nullptr;
}

SceneObject* EventSystem::FindHandler(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (c->HandlesPointerEvents() && c->isActiveAndEnabled()) return o;
        }
    }
    return nullptr;
}

SceneObject* EventSystem::pressTarget(int pointerId) const {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return nullptr;
    // An unreachable target reads as null here but stays stored; only Send and DropLostTargets
    // clear it.
    SceneObject* o = it->second.target.get();
    return Reachable(o) ? o : nullptr;
}

void EventSystem::DropLostTargets() {
    for (auto& [id, press] : presses_) {
        if (!Reachable(press.target.get())) press.target = {};
    }
}

bool EventSystem::Send(Press& press, const PointerEvent& e, Hook hook) {
    SceneObject* o = press.target.get();
    if (!Reachable(o)) {
        press.target = {};
        return false;
    }
    // A handler may add components or hide the object; call only what exists and runs now.
    std::vector<Component*> components;
    components.reserve(o->components().size());
    for (const auto& c : o->components()) components.push_back(c.get());
    for (Component* c : components) {
        if (c->isActiveAndEnabled()) (c->*hook)(e);
    }
    return true;
}

void EventSystem::Dispatch(const std::vector<Input::PointerAction>& actions,
                           const std::vector<Canvas*>& canvases) {
    using Kind = Input::PointerAction::Kind;
    for (const Input::PointerAction& a : actions) {
        PointerEvent e;
        e.pointerId = a.fingerId;
        e.position = a.position;
        switch (a.kind) {
            case Kind::Down: {
                Press press;
                press.pressPosition = press.lastPosition = a.position;
                // Only the top-most hit is asked for a handler. A touchable graphic with none on
                // itself or its parents blocks whatever lies beneath it, and the press is stored
                // without a target.
                if (SceneObject* handler = FindHandler(Raycast(canvases, a.position)))
                    press.target = handler->handle();
                // Stored before sending, so pressTarget() already answers during OnPointerDown. A
                // Down for an id that is still present replaces the old press without a release.
                Press& stored = presses_[a.fingerId] = press;
                e.pressPosition = a.position;
                Send(stored, e, &Component::OnPointerDown);
                break;
            }
            case Kind::Move: {
                auto it = presses_.find(a.fingerId);
                if (it == presses_.end()) break;
                Press& press = it->second;
                e.pressPosition = press.pressPosition;
                // The delta counts from this finger's previous action, not from the press: a press
                // at x 10 followed by moves to 14 and 20 gives 4 and then 6.
                e.delta = a.position - press.lastPosition;
                press.lastPosition = a.position;
                Send(press, e, &Component::OnPointerDrag);
                break;
            }
            case Kind::Up: {
                auto it = presses_.find(a.fingerId);
                if (it == presses_.end()) break;
                // Copied and erased before the callback, so the release still has its data while
                // pressTarget() already returns null for this finger.
                Press press = it->second;
                presses_.erase(it);
                e.pressPosition = press.pressPosition;
                e.delta = a.position - press.lastPosition;
                Send(press, e, &Component::OnPointerUp);
                break;
            }
        }
    }
}

}  // namespace engine
