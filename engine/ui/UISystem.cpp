/*
 * Ties the UI to the engine's loop through three callbacks: an input hook, a render pass and a
 * screen size listener. The input hook looks for a new renderer, brings the layouts up to date and
 * hands the frame's pointer actions to the canvases; the render pass syncs the layouts again and
 * draws. Canvases() gives drawing and touch dispatch their list in the same order. The callbacks
 * capture this object, so the destructor takes them back from the services that are still
 * registered.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TextLabel.h"

namespace engine {

UISystem::UISystem(Engine& engine) : engine_(engine), controlSystem_(engine) {
    engine_.SetService<UISystem>(this);
    inputHookId_ = engine_.loop().AddHook(MainLoop::Phase::Input, [this] { OnInputPhase(); });
    AttachRenderer();
    screen_ = engine_.GetService<Screen>();
    if (screen_) {
        screenListenerId_ = screen_->AddSizeListener([this](int, int oldHeight, int, int height) {
            // Only the height counts: going from 1080 to 720 lines gives a factor of about 0.67. A
            // height of zero on either side gives no usable ratio.
            if (oldHeight > 0 && height > 0)
                RescaleLayouts(static_cast<float>(height) / static_cast<float>(oldHeight));
        });
    }
}

UISystem::~UISystem() {
    engine_.loop().RemoveHook(inputHookId_);
    // The stored pointer is followed only while the engine still names the same Screen; one that
    // was replaced may be gone.
    if (screen_ && engine_.GetService<Screen>() == screen_) screen_->RemoveSizeListener(screenListenerId_);
    // A renderer that already left the engine took its passes with it.
    if (renderer_ && engine_.GetService<Renderer>() == renderer_) renderer_->RemovePass(renderPassId_);
    if (engine_.GetService<UISystem>() == this) engine_.SetService<UISystem>(nullptr);
}

UISystem* UISystem::TryCurrent() {
    Engine* eng = Engine::TryCurrent();
    return eng ? eng->GetService<UISystem>() : nullptr;
}

void UISystem::AttachRenderer() {
    Renderer* r = engine_.GetService<Renderer>();
    if (r == renderer_) return;
    renderer_ = nullptr;
    if (!r) return;
    renderer_ = r;
    renderPassId_ = r->AddPass(kRenderPassOrder, [this](Renderer& target) { DrawCanvases(target); });
}

std::vector<Canvas*> UISystem::Canvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : engine_.scenes().FindObjectsOfType<Canvas>()) {
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    // Equal sorting orders fall back to the object's serial, so overlapping canvases do not swap
    // places between frames.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->sceneObject().serial() < b->sceneObject().serial();
    });
    return out;
}

SceneObject* UISystem::Raycast(Vec2 screenPoint) const {
    return EventSystem::Raycast(Canvases(), screenPoint);
}

void UISystem::DrawCanvases(Renderer& renderer) const {
    for (Canvas* c : Canvases()) {
        // Layout groups changed during Update show this frame, not the next.
        c->SyncLayout();
        c->Draw(renderer);
    }
}

namespace {
void RescaleSubtree(SceneObject& o, float factor) {
    if (RectTransform* rt = o.GetComponent<RectTransform>()) {
        rt->SetAnchoredPosition(rt->anchoredPosition() * factor);
        rt->SetSizeDelta(rt->sizeDelta() * factor);
    }
    // Text sizes are whole pixels, at least 1: 32 at factor 0.5 becomes 16, while 1 at 0.25 rounds
    // to 0 and is raised to 1.
    if (TextLabel* label = o.GetComponent<TextLabel>())
        label->fontSize =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(label->fontSize) * factor)));
    for (SceneObject* child : o.children()) RescaleSubtree(*child, factor);
}
}  // namespace

void UISystem::RescaleLayouts(float factor) {
    // Written as a negation so that NaN is refused as well.
    if (!(factor > 0) || factor == 1.0f) return;
    for (Canvas* c : engine_.scenes().FindObjectsOfType<Canvas>(true)) {
        // A nested canvas is reached through its root's subtree; taken here too, it would be
        // scaled twice.
        if (!c->isRootCanvas()) continue;
        // The root's own rectangle mirrors the screen and follows it by itself.
        for (SceneObject* child : c->sceneObject().children()) RescaleSubtree(*child, factor);
    }
}

void UISystem::OnInputPhase() {
    AttachRenderer();
    Input* input = engine_.GetService<Input>();
    if (input) input->BeginFrame();
    const std::vector<Canvas*> canvases = Canvases();
    for (Canvas* c : canvases) c->SyncLayout();
    events_.DropLostTargets();
    if (input) events_.Dispatch(input->pointerActions(), canvases);
}

}  // namespace engine
