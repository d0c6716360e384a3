#include "engine/ui/Canvas.h"

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {
constexpr Vec2 kReferenceScreen{2636, 1080};

// Parents first, each element placed from its parent's placement (when the parent is a UI
// element too) rather than from a fresh walk up to the screen: this runs twice a frame over every
// element of the screen.
void SyncSubtree(SceneObject& o, const RectTransform::Placement* parent) {
    // A hidden panel (the language list, the credits) needs no walk: an element's place in its
    // parent changes only through the layout setters and the screen size, and both re-lay the
    // whole subtree out at once, hidden parts included. Walking hidden panels every frame cost
    // more than the whole visible screen.
    if (!o.activeSelf()) return;
    std::optional<RectTransform::Placement> placed;
    if (RectTransform* rt = o.GetComponent<RectTransform>()) {
        placed = rt->SyncUnder(parent ? *parent : rt->ParentPlacement());
    }
    if (VerticalLayoutGroup* group = o.GetComponent<VerticalLayoutGroup>();
        group && group->isActiveAndEnabled()) {
        group->Apply();
    }
    if (placed) {
        for (SceneObject* child : o.children()) SyncSubtree(*child, &*placed);
    } else {
        for (SceneObject* child : o.children()) SyncSubtree(*child, nullptr);
    }
}

void CollectSubtree(const SceneObject& o, std::vector<Graphic*>& out) {
    if (!o.activeSelf() || o.destroyPending()) return;
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get())) out.push_back(g);
    }
    for (const SceneObject* child : o.children()) CollectSubtree(*child, out);
}
}  // namespace

Vec2 Canvas::ScreenSize() {
    if (const Engine* eng = Engine::TryCurrent()) {
        if (const Renderer* r = eng->GetService<Renderer>()) {
            return {static_cast<float>(r->width()), static_cast<float>(r->height())};
        }
        if (const Screen* s = eng->GetService<Screen>()) {
            return {static_cast<float>(s->width()), static_cast<float>(s->height())};
        }
    }
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Warning("Canvas: no Renderer or Screen service; laying the UI out for 2636x1080");
    }
    return kReferenceScreen;
}

void Canvas::Awake() {
    RectTransform* rt = sceneObject().GetComponent<RectTransform>();
    if (!rt) rt = &sceneObject().AddComponent<RectTransform>();
    // The fields only mirror the screen for anyone reading them; the layout takes the screen size
    // from us directly, so it is right even before Awake.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta(ScreenSize());
}

bool Canvas::isRootCanvas() const {
    for (const SceneObject* p = sceneObject().parent(); p; p = p->parent()) {
        if (p->GetComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::SyncLayout() {
    if (RectTransform* rt = sceneObject().GetComponent<RectTransform>()) {
        const Vec2 screen = ScreenSize();
        if (rt->sizeDelta() != screen) rt->SetSizeDelta(screen);
    }
    SyncSubtree(sceneObject(), nullptr);
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
    if (!isActiveAndEnabled()) return;
    CollectSubtree(sceneObject(), out);
}

void Canvas::Draw(Renderer& renderer) const {
    std::vector<Graphic*> graphics;
    CollectGraphics(graphics);
    for (const Graphic* g : graphics) g->Draw(renderer);
}

}  // namespace engine
