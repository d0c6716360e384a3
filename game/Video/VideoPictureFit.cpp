/*
 * Recomputes the picture's centred rectangle whenever the screen size differs from the one last
 * fitted, which is checked on waking and on each update.
 */
#include "game/Video/VideoPictureFit.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

engine::Vec2 VideoPictureFit::FittedSize(engine::Vec2 screen, float aspect) {
    if (screen.x <= 0 || screen.y <= 0 || aspect <= 0) return {0, 0};
    // With an aspect of 2.44, a 1920 x 1080 screen (1.78) keeps its width and gets a height of
    // about 787.
    if (screen.x / screen.y >= aspect) return {screen.y * aspect, screen.y};
    return {screen.x, screen.x / aspect};
}

void VideoPictureFit::Awake() {
    Fit();
}

void VideoPictureFit::Update() {
    Fit();
}

void VideoPictureFit::Fit() {
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    if (screen.x == fittedFor_.x && screen.y == fittedFor_.y) return;
    auto* rect = sceneObject().GetComponent<engine::RectTransform>();
    if (!rect) return;
    // Recorded only once a rectangle is found, so a missing one is looked for again on the next
    // update.
    fittedFor_ = screen;
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetAnchoredPosition({0, 0});
    const engine::Vec2 size = FittedSize(screen, aspect);
    rect->SetSizeDelta(size);
}

}  // namespace game
