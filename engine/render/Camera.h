#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec.h"
#include "engine/render/Color.h"

namespace engine {

// An orthographic top-down camera. Its object's world position maps to the centre of the screen
// and the view turns with the object: a camera turned by +a degrees shows the world turned by -a,
// as a real camera would. The height of the view is 2 * orthographicSize world units.
class Camera : public Component {
public:
    // The mapping between world and screen for one screen size, worked out once per frame.
    struct View {
        Vec2 position;     // world point at the screen centre
        float cosRot = 1;  // of the camera's rotation
        float sinRot = 0;
        float pixelsPerUnit = 1;
        Vec2 screenCentre;

        Vec2 ToScreen(Vec2 world) const;
        Vec2 ToWorld(Vec2 screen) const;
        // Screen corners BL, TL, TR, BR of a rectangle of `size` world units placed on an object:
        // `pivot` (0..1 of the size) sits at the object's position, and the object's rotation and
        // lossy scale apply.
        std::array<Vec2, 4> RectCorners(const Transform& transform, Vec2 size, Vec2 pivot) const;
        // The same view slid by under half a pixel so that the world's origin falls on a pixel
        // corner: while the camera only moves, what stands still in the world then moves by
        // whole pixels, and keeps the very same pixels from frame to frame.
        View AlignedToPixels() const;
    };

    float orthographicSize = 60;  // half the view height, world units
    Color backgroundColor = Color::RGBA8(49, 77, 121);

    // The first active camera in scene order, or null.
    static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    static const std::vector<Camera*>& allEnabled();

    View ViewFor(Vec2 screenSizePx) const;
    // Against the current renderer's size (the reference 1318x540 when nothing renders).
    Vec2 WorldToScreenPoint(Vec3 world) const;
    // z is 0, the plane the game's objects live in.
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec3 world, Vec2 screenSizePx) const;
    Vec3 ScreenToWorldPoint(Vec2 screen, Vec2 screenSizePx) const;

    static Vec2 CurrentScreenSize();

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    mutable bool warnedSize_ = false;
};

}  // namespace engine
