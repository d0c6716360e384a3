#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"

namespace engine {

class Renderer;

// A polyline of constant width in the world, such as the trail a car leaves. Points are kept in a
// deque so that a bounded trail can append at the back and drop at the front cheaply.
class LineRenderer : public Component {
public:
    float widthWorld = 0.5f;
    Color color;
    int sortingOrder = 0;
    // False: the points are in the object's own space and move with it.
    bool useWorldSpace = true;

    size_t positionCount() const { return points_.size(); }
    // New points are at the origin.
    void SetPositionCount(size_t count);
    void SetPosition(size_t index, Vec3 point);
    Vec3 GetPosition(size_t index) const;
    void SetPositions(const std::vector<Vec3>& points);
    void AppendPosition(Vec3 point);
    // Drops the first `count` points (all of them when there are fewer).
    void RemoveFront(size_t count);

    static const std::vector<LineRenderer*>& allEnabled();

    void Draw(Renderer& renderer, const Camera::View& view) const;

    void OnEnable() override;
    void OnDisable() override;
    ~LineRenderer() override;

private:
    std::deque<Vec3> points_;
    // Reused by every draw so that a long trail does not allocate each frame.
    mutable std::vector<Vec2> screen_;
};

}  // namespace engine
