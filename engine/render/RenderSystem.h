#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class Engine;
class DataFolder;
class SpriteLibrary;

// Installs rendering into an engine for as long as it lives: makes the Renderer and the
// SpriteLibrary and registers both as services, adds the world pass (order 0: every active
// QuadRenderer, SpriteRenderer and LineRenderer through Camera::main(), by sortingOrder, then
// creation order) and a Render hook that renders each frame. Headless runs that only need the
// frames they screenshot turn the hook off and call RenderNow.
class RenderSystem {
public:
    static constexpr int kWorldPassOrder = 0;

    RenderSystem(Engine& engine, const Renderer::Options& options, const DataFolder* data);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    Renderer& renderer() { return *renderer_; }
    SpriteLibrary& sprites() { return *sprites_; }

    void SetRenderEveryFrame(bool everyFrame) { renderEveryFrame_ = everyFrame; }
    bool renderEveryFrame() const { return renderEveryFrame_; }
    // A frame that would draw what the last one drew is not drawn (the window keeps its
    // picture); on by default.
    void SetSkipUnchangedFrames(bool skip) { skipUnchangedFrames_ = skip; }
    void RenderNow();

    // The world pass by itself, for tests and tools that set up their own passes.
    void DrawWorld(Renderer& renderer);

private:
    struct Item {
        int sortingOrder;
        uint64_t serial;
        int kind;  // quads under sprites under lines when all else is equal
        const void* component;
    };

    Engine& engine_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SpriteLibrary> sprites_;
    int worldPass_ = 0;
    int renderHook_ = 0;
    bool renderEveryFrame_ = true;
    bool skipUnchangedFrames_ = true;
    std::vector<Item> items_;
};

}  // namespace engine
