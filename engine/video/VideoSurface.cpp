/*
 * Each Draw takes the corners from the RectTransform that Awake ensures and asks the player afresh
 * for its picture, so no picture is kept here.
 */
#include "engine/video/VideoSurface.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

void VideoSurface::Awake() {
    if (!sceneObject().GetComponent<RectTransform>()) sceneObject().AddComponent<RectTransform>();
}

void VideoSurface::Draw(Renderer& renderer) const {
    const RectTransform* rt = sceneObject().GetComponent<RectTransform>();
    if (!rt) return;
    std::array<Vec2, 4> corners;
    rt->GetWorldCorners(corners);
    // Drawn before the picture, which goes over the same corners; alpha 0 skips it.
    if (background.a > 0) renderer.DrawQuad(corners, background);
    if (!player) return;
    const Renderer::PixelImage image = player->picture();
    if (image.pixels) renderer.DrawPixels(image, corners);
}

}  // namespace engine
