/*
 * Keeps a process-wide list of the enabled sprite renderers and draws one by handing its four view
 * corners to the Renderer.
 */
#include "engine/render/SpriteRenderer.h"

#include <utility>

#include "engine/render/Renderer.h"

namespace engine {
namespace {

std::vector<SpriteRenderer*>& Enabled() {
    static std::vector<SpriteRenderer*> renderers;
    return renderers;
}

}  // namespace

const std::vector<SpriteRenderer*>& SpriteRenderer::allEnabled() {
    return Enabled();
}

void SpriteRenderer::OnEnable() {
    Enabled().push_back(this);
}
void SpriteRenderer::OnDisable() {
    std::erase(Enabled(), this);
}
SpriteRenderer::~SpriteRenderer() {
    // Erasing again does nothing if OnDisable already ran; otherwise it keeps a dangling pointer
    // out of the list.
    std::erase(Enabled(), this);
}

void SpriteRenderer::Draw(Renderer& renderer, const Camera::View& view) const {
    if (!sprite) return;
    std::array<Vec2, 4> c = view.RectCorners(transform(), size, pivot);
    // Mirroring swaps which corner each edge of the image lands on.
    if (flipX) {
        std::swap(c[0], c[3]);
        std::swap(c[1], c[2]);
    }
    // With both flips, corners 0 1 2 3 become 2 3 0 1, a half turn.
    if (flipY) {
        std::swap(c[0], c[1]);
        std::swap(c[2], c[3]);
    }
    renderer.DrawSprite(*sprite, c, color);
}

}  // namespace engine
