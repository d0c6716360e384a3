#pragma once

namespace engine {

class Component;
class Renderer;

// What canvases draw and hit-test: Image and TextLabel, each also a Component. Kept apart from
// Component so the component tree stays one level deep.
class Graphic {
public:
    virtual ~Graphic() = default;

    virtual Component& graphicComponent() = 0;
    // Takes part in hit tests now: its raycastTarget is set and the component runs.
    virtual bool IsRaycastTarget() const = 0;
    virtual void Draw(Renderer& renderer) const = 0;
};

}  // namespace engine
