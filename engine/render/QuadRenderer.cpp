/*
 * Keeps the enabled quads in one list, in the order they were enabled, and draws each as a
 * flat-coloured quad; disabling and destruction both erase the entry, and erasing one already gone
 * does nothing.
 */
#include "engine/render/QuadRenderer.h"

#include "engine/render/Renderer.h"

namespace engine {
namespace {

std::vector<QuadRenderer*>& Enabled() {
    static std::vector<QuadRenderer*> renderers;
    return renderers;
}

}  // namespace

const std::vector<QuadRenderer*>& QuadRenderer::allEnabled() {
    return Enabled();
}

void QuadRenderer::OnEnable() {
    Enabled().push_back(this);
}
void QuadRenderer::OnDisable() {
    std::erase(Enabled(), this);
}
QuadRenderer::~QuadRenderer() {
    std::erase(Enabled(), this);
}

void QuadRenderer::Draw(Renderer& renderer, const Camera::View& view) const {
    if (color.a <= 0) return;
    renderer.DrawQuad(view.RectCorners(transform(), size, pivot), color);
}

}  // namespace engine
