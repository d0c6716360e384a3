/*
 * Turns camera components into world-to-screen mappings and keeps the list of enabled cameras.
 * ViewFor condenses the transform and orthographicSize into a View, and the point conversions
 * build one per call and use its ToScreen or ToWorld. OnEnable and OnDisable maintain the shared
 * list, which main() searches. The list has no lock.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr float kDefaultOrthographicSize = 60;

std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Vec2 Camera::View::ToScreen(Vec2 world) const {
    const Vec2 d = world - position;
    // Rotating by the camera's -rotation puts the world into the camera's frame.
    const Vec2 local{d.x * cosRot + d.y * sinRot, -d.x * sinRot + d.y * cosRot};
    return screenCentre + local * pixelsPerUnit;
}

// Undoes ToScreen step by step, so pixelsPerUnit must not be 0. With the camera turned by 90
// degrees, a local offset of (0, -1) becomes the world offset (1, 0).
Vec2 Camera::View::ToWorld(Vec2 screen) const {
    const Vec2 local = (screen - screenCentre) / pixelsPerUnit;
    return position + Vec2{local.x * cosRot - local.y * sinRot, local.x * sinRot + local.y * cosRot};
}

Camera::View Camera::View::AlignedToPixels() const {
    // In doubles: the camera may stand far from the world's origin.
    const double dx = -static_cast<double>(position.x), dy = -static_cast<double>(position.y);
    // Where the world's origin lands on screen. If ox is 100.3, the centre moves by -0.3; a result
    // that is not finite leaves the view as it was.
    const double ox = screenCentre.x + (dx * cosRot + dy * sinRot) * pixelsPerUnit;
    const double oy = screenCentre.y + (-dx * sinRot + dy * cosRot) * pixelsPerUnit;
    View v = *this;
    if (std::isfinite(ox) && std::isfinite(oy)) {
        v.screenCentre.x = static_cast<float>(screenCentre.x + (std::round(ox) - ox));
        v.screenCentre.y = static_cast<float>(screenCentre.y + (std::round(oy) - oy));
    }
    return v;
}

std::array<Vec2, 4> Camera::View::RectCorners(const Transform& transform, Vec2 size, Vec2 pivot) const {
    const Vec3 scale = transform.lossyScale();
    const Vec2 origin = transform.position().xy();
    const float rad = transform.rotation() * kDegToRad;
    const float c = std::cos(rad), s = std::sin(rad);
    // Edges are measured from the pivot before rotation: width 4, pivot 0.5 and scale 1 give -2
    // and 2. A negative scale swaps the sides.
    const float left = -pivot.x * size.x * scale.x, right = (1 - pivot.x) * size.x * scale.x;
    const float bottom = -pivot.y * size.y * scale.y, top = (1 - pivot.y) * size.y * scale.y;
    auto corner = [&](float x, float y) { return ToScreen(origin + Vec2{x * c - y * s, x * s + y * c}); };
    return {corner(left, bottom), corner(left, top), corner(right, top), corner(right, bottom)};
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Enabled()) {
        if (!c->isActiveAndEnabled()) continue;
        // The list is in enabling order, so the lowest serial is searched for instead of taking
        // the first entry.
        if (!best || c->sceneObject().serial() < best->sceneObject().serial()) best = c;
    }
    return best;
}

// This is the live list: enabling or disabling a camera while iterating over it invalidates
// iterators.
const std::vector<Camera*>& Camera::allEnabled() {
    return Enabled();
}

void Camera::OnEnable() {
    Enabled().push_back(this);
}
void Camera::OnDisable() {
    std::erase(Enabled(), this);
}
// Erasing again does nothing if OnDisable already ran, and otherwise keeps a dangling pointer out
// of the list.
Camera::~Camera() {
    std::erase(Enabled(), this);
}

Vec2 Camera::CurrentScreenSize() {
    if (Renderer* r = Renderer::Current())
        return {static_cast<float>(r->width()), static_cast<float>(r->height())};
    const Renderer::Options reference;
    return {static_cast<float>(reference.width), static_cast<float>(reference.height)};
}

Camera::View Camera::ViewFor(Vec2 screenSizePx) const {
    float size = orthographicSize;
    // Written as a negation so that NaN is caught along with zero and negative sizes.
    if (!(size > 0)) {
        if (!warnedSize_) {
            warnedSize_ = true;
            Log::Warning("camera " + name() + ": orthographicSize " + std::to_string(orthographicSize) +
                         " is not positive; using " + std::to_string(kDefaultOrthographicSize));
        }
        size = kDefaultOrthographicSize;
    }
    const float rad = transform().rotation() * kDegToRad;
    View v;
    v.position = transform().position().xy();
    v.cosRot = std::cos(rad);
    v.sinRot = std::sin(rad);
    // A height of 540 with size 60 gives 540 / 120 = 4.5 pixels per unit. A height of 0 counts as
    // 1, so it cannot make the scale 0.
    v.pixelsPerUnit = std::max(1.0f, screenSizePx.y) / (2 * size);
    v.screenCentre = screenSizePx * 0.5f;
    return v;
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    return WorldToScreenPoint(world, CurrentScreenSize());
}
Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    return ScreenToWorldPoint(screen, CurrentScreenSize());
}

Vec2 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenSizePx) const {
    return ViewFor(screenSizePx).ToScreen(world.xy());
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen, Vec2 screenSizePx) const {
    return Vec3(ViewFor(screenSizePx).ToWorld(screen), 0);
}

}  // namespace engine
