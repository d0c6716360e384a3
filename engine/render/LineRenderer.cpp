#include "engine/render/LineRenderer.h"

#include <cassert>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/TileLayer.h"

namespace engine {
namespace {

std::vector<LineRenderer*>& Enabled() {
    static std::vector<LineRenderer*> renderers;
    return renderers;
}

}  // namespace

const std::vector<LineRenderer*>& LineRenderer::allEnabled() {
    return Enabled();
}

void LineRenderer::OnEnable() {
    Enabled().push_back(this);
}
void LineRenderer::OnDisable() {
    std::erase(Enabled(), this);
}
LineRenderer::~LineRenderer() {
    std::erase(Enabled(), this);
}

LineRenderer::LineRenderer() = default;

void LineRenderer::ForgetLayer() {
    if (layer_) layer_->Clear();
    baked_ = 0;
}

void LineRenderer::SetPositionCount(size_t count) {
    if (count < baked_) ForgetLayer();
    points_.resize(count);
}

void LineRenderer::SetPosition(size_t index, Vec3 point) {
    assert(index < points_.size() && "SetPosition past positionCount()");
    // A point already drawn into the layer moves: the layer is drawn again.
    if (index + 1 < baked_ || (index + 1 == baked_ && !(points_[index] == point))) ForgetLayer();
    points_[index] = point;
}

Vec3 LineRenderer::GetPosition(size_t index) const {
    assert(index < points_.size() && "GetPosition past positionCount()");
    return points_[index];
}

void LineRenderer::SetPositions(const std::vector<Vec3>& points) {
    ForgetLayer();
    points_.assign(points.begin(), points.end());
}

void LineRenderer::AppendPosition(Vec3 point) {
    points_.push_back(point);
}

void LineRenderer::RemoveFront(size_t count) {
    // What the layer holds stays drawn; the count of drawn points follows the front.
    baked_ = baked_ > count ? baked_ - count : 0;
    if (count >= points_.size()) {
        points_.clear();
        return;
    }
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(count));
}

void LineRenderer::Draw(Renderer& renderer, const Camera::View& view) {
    if (points_.size() < 2 || color.a <= 0 || !(widthWorld > 0)) return;
    size_t from = 0;
    if (cacheDrawn && useWorldSpace) {
        if (!layer_) layer_ = std::make_unique<TileLayer>();
        // A zoom draws the layer again at the new scale.
        if (layer_->SetPixelsPerUnit(view.pixelsPerUnit)) baked_ = 0;
        // The last point may still move (a trail's end follows the car): everything before it is
        // final. Chunks start at the last point drawn, so the line stays joined.
        const size_t finalCount = points_.size() - 1;
        const size_t start = baked_ > 0 ? baked_ - 1 : 0;
        if (finalCount > start + kBakeChunk) {
            chunk_.clear();
            for (size_t i = start; i < finalCount; ++i) chunk_.push_back(points_[i].xy());
            layer_->DrawPolyline(chunk_, widthWorld, color);
            baked_ = finalCount;
        }
        if (baked_ > 0) {
            renderer.DrawTileLayer(*layer_, [&view](Vec2 w) { return view.ToScreen(w); });
            from = baked_ - 1;
        }
    }
    screen_.clear();
    screen_.reserve(points_.size());
    if (useWorldSpace) {
        for (auto it = points_.begin() + static_cast<std::ptrdiff_t>(from); it != points_.end(); ++it)
            screen_.push_back(view.ToScreen(it->xy()));
    } else {
        // The object's transform once, not a walk up the parents per point.
        const Transform& t = transform();
        const Vec2 origin = t.position().xy();
        const Vec3 scale = t.lossyScale();
        const float rad = t.rotation() * kDegToRad;
        const float c = std::cos(rad), s = std::sin(rad);
        for (const Vec3& p : points_) {
            const float x = p.x * scale.x, y = p.y * scale.y;
            screen_.push_back(view.ToScreen(origin + Vec2{x * c - y * s, x * s + y * c}));
        }
    }
    renderer.DrawPolyline(screen_, widthWorld * view.pixelsPerUnit, color);
}

}  // namespace engine
