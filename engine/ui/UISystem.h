#pragma once

#include <vector>

#include "engine/input/OnScreenControlSystem.h"
#include "engine/math/Vec.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Canvas;
class Engine;
class Renderer;
class SceneObject;
class Screen;

// Installs the UI into an engine for its lifetime. Each frame's input phase: Input::BeginFrame,
// the canvases' layout sync, then the pointer dispatch (so nothing else may call BeginFrame, and
// back ends feed raw events before the frame). The on-screen control package's per-frame
// callbacks run in the late-update phase. When the engine has a Renderer service, the canvases
// are drawn in a render pass of order 100, over the world; a Renderer registered (or replaced)
// after this system is picked up at the next frame.
class UISystem {
public:
    static constexpr int kRenderPassOrder = 100;

    explicit UISystem(Engine& engine);
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // Root canvases that are active, bottom to top.
    std::vector<Canvas*> Canvases() const;
    SceneObject* Raycast(Vec2 screenPoint) const;
    void DrawCanvases(Renderer& renderer) const;

    EventSystem& events() { return events_; }
    OnScreenControls& controls() { return controlSystem_.controls(); }

    static UISystem* TryCurrent();

    // A new screen size: every element of every canvas keeps its anchors, and its pixel offsets,
    // sizes and text sizes follow the screen's height, the rule the scenes are built by (sizes
    // given for the 1080-line reference screen, scaled to this one). Run by the Screen service's
    // size change; components with layout rules of their own listen after it.
    void RescaleLayouts(float factor);

private:
    void OnInputPhase();
    void AttachRenderer();

    Engine& engine_;
    EventSystem events_;
    OnScreenControlSystem controlSystem_;
    int inputHookId_ = 0;
    Renderer* renderer_ = nullptr;
    int renderPassId_ = 0;
    Screen* screen_ = nullptr;
    int screenListenerId_ = 0;
};

}  // namespace engine
