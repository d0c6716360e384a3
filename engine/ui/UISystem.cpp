#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace engine {

UISystem::UISystem(Engine& engine) : engine_(engine), controlSystem_(engine) {
    engine_.SetService<UISystem>(this);
    inputHookId_ = engine_.loop().AddHook(MainLoop::Phase::Input, [this] { OnInputPhase(); });
    AttachRenderer();
}

UISystem::~UISystem() {
    engine_.loop().RemoveHook(inputHookId_);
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
