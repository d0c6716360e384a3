/*
 * Gives the object a RectTransform, then draws by taking its rectangle, shrinking it to the
 * sprite's proportions if asked, and handing the world corners to the renderer.
 */
#include "engine/ui/Image.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::Awake() {
    if (!sceneObject().GetComponent<RectTransform>()) sceneObject().AddComponent<RectTransform>();
}

void Image::Draw(Renderer& renderer) const {
    if (color.a <= 0) return;
    const RectTransform* rt = sceneObject().GetComponent<RectTransform>();
    if (!rt) return;
    Rect area = rt->rect();
    if (sprite && preserveAspect && sprite->aspect > 0 && area.height != 0) {
        const Vec2 c = area.center();
        // With a square sprite, a 200 by 100 area is too wide and its width becomes 100; a 100 by
        // 200 area gets its height cut to 100.
        if (area.width / area.height > sprite->aspect) {
            area.width = area.height * sprite->aspect;
        } else {
            area.height = area.width / sprite->aspect;
        }
        area.x = c.x - area.width * 0.5f;
        area.y = c.y - area.height * 0.5f;
    }
    const std::array<Vec2, 4> corners = rt->WorldQuad(area);
    if (sprite) {
        renderer.DrawSprite(*sprite, corners, color);
    } else {
        renderer.DrawQuad(corners, color);
    }
}

}  // namespace engine
