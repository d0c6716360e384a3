#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

enum Kind { kQuad = 0, kSprite = 1, kLine = 2 };

}  // namespace

RenderSystem::RenderSystem(Engine& engine, const Renderer::Options& options, const DataFolder* data)
    : engine_(engine),
      renderer_(std::make_unique<Renderer>(options, data)),
      sprites_(std::make_unique<SpriteLibrary>(data)) {
    engine_.SetService<Renderer>(renderer_.get());
    engine_.SetService<SpriteLibrary>(sprites_.get());
    engine_.SetService<RenderSystem>(this);
    worldPass_ = renderer_->AddPass(kWorldPassOrder, [this](Renderer& r) { DrawWorld(r); });
    // The world pass fills the frame first (a camera's background, or the clear colour).
    renderer_->SetClearEachFrame(false);
    renderHook_ = engine_.loop().AddHook(MainLoop::Phase::Render, [this] {
        if (!renderEveryFrame_) return;
        if (skipUnchangedFrames_) {
            renderer_->RenderFrameIfChanged();
        } else {
            renderer_->RenderFrame();
        }
    });
}

RenderSystem::~RenderSystem() {
    engine_.loop().RemoveHook(renderHook_);
    renderer_->RemovePass(worldPass_);
    if (engine_.GetService<Renderer>() == renderer_.get()) engine_.SetService<Renderer>(nullptr);
    if (engine_.GetService<SpriteLibrary>() == sprites_.get()) engine_.SetService<SpriteLibrary>(nullptr);
    if (engine_.GetService<RenderSystem>() == this) engine_.SetService<RenderSystem>(nullptr);
}

void RenderSystem::RenderNow() {
    renderer_->RenderFrame();
}

void RenderSystem::DrawWorld(Renderer& renderer) {
    Camera* camera = Camera::main();
    if (!camera) {
        renderer.Clear(renderer.clearColor());
        return;
    }
    renderer.Clear(camera->backgroundColor);
    // Whole pixels, so that a course seen while the camera only moves keeps its pixels (and the
    // renderer its turned sprites) from frame to frame.
    const Camera::View view =
        camera->ViewFor({static_cast<float>(renderer.width()), static_cast<float>(renderer.height())})
            .AlignedToPixels();

    items_.clear();
    auto collect = [this](const auto& list, int kind) {
        for (const auto* c : list) {
            if (c->isActiveAndEnabled())
                items_.push_back({c->sortingOrder, c->sceneObject().serial(), kind, c});
        }
    };
    collect(QuadRenderer::allEnabled(), kQuad);
    collect(SpriteRenderer::allEnabled(), kSprite);
    collect(LineRenderer::allEnabled(), kLine);
    // Stable: two renderers of one kind on one object keep the order they were enabled in.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.serial != b.serial) return a.serial < b.serial;
        return a.kind < b.kind;
    });
    for (const Item& item : items_) {
        switch (item.kind) {
            case kQuad:
                static_cast<const QuadRenderer*>(item.component)->Draw(renderer, view);
                break;
            case kSprite:
                static_cast<const SpriteRenderer*>(item.component)->Draw(renderer, view);
                break;
            case kLine:
                // A line may draw its finished part into its layer as it goes.
                const_cast<LineRenderer*>(static_cast<const LineRenderer*>(item.component))
                    ->Draw(renderer, view);
                break;
        }
    }
}

}  // namespace engine
