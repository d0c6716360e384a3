#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"

namespace engine {

class Renderer;
class TileLayer;

// A polyline of constant width in the world, such as the trail a car leaves. Points are kept in a
// deque so that a bounded trail can append at the back and drop at the front cheaply.
class LineRenderer : public Component {
public:
    float widthWorld = 0.5f;
    Color color;
    int sortingOrder = 0;
    // False: the points are in the object's own space and move with it.
    bool useWorldSpace = true;
    // A line that only grows at its end (a trail): its finished part is drawn once into a tile
    // layer, so a frame draws what the camera sees of the layer and the last few points, however
    // long the line. Points dropped from the front stay drawn. World-space lines only.
    bool cacheDrawn = false;
    // Points drawn into the layer at a time; the rest of the line is drawn each frame.
    static constexpr size_t kBakeChunk = 16;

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

    void Draw(Renderer& renderer, const Camera::View& view);

    LineRenderer();
    void OnEnable() override;
    void OnDisable() override;
    ~LineRenderer() override;

    // Points whose segments are in the layer, counted from the front (for tests).
    size_t bakedPoints() const { return baked_; }
    const TileLayer* layer() const { return layer_.get(); }

private:
    void ForgetLayer();

    std::deque<Vec3> points_;
    std::unique_ptr<TileLayer> layer_;
    size_t baked_ = 0;
    mutable std::vector<Vec2> chunk_;
    // Reused by every draw so that a long trail does not allocate each frame.
    mutable std::vector<Vec2> screen_;
};

}  // namespace engine
