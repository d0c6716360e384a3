#include "engine/render/LineRenderer.h"

#include <cassert>
#include <cmath>

#include "engine/render/Renderer.h"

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

void LineRenderer::SetPositionCount(size_t count) {
    points_.resize(count);
}

void LineRenderer::SetPosition(size_t index, Vec3 point) {
    assert(index < points_.size() && "SetPosition past positionCount()");
    points_[index] = point;
}

Vec3 LineRenderer::GetPosition(size_t index) const {
    assert(index < points_.size() && "GetPosition past positionCount()");
    return points_[index];
}

void LineRenderer::SetPositions(const std::vector<Vec3>& points) {
    points_.assign(points.begin(), points.end());
}

void LineRenderer::AppendPosition(Vec3 point) {
    points_.push_back(point);
}

void LineRenderer::RemoveFront(size_t count) {
    if (count >= points_.size()) {
        points_.clear();
        return;
    }
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(count));
}

void LineRenderer::Draw(Renderer& renderer, const Camera::View& view) const {
    if (points_.size() < 2 || color.a <= 0 || !(widthWorld > 0)) return;
    screen_.clear();
    screen_.reserve(points_.size());
    if (useWorldSpace) {
        for (const Vec3& p : points_) screen_.push_back(view.ToScreen(p.xy()));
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
