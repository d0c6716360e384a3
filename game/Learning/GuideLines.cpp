/*
 * Recomputes two predicted paths each frame from the car's pose, the gear and the wheel angle in
 * DataManager. Start reads the player's switch and hides the lines; Update decides whether they
 * show, and only then passes one body corner per side to GuideLine.
 */
#include "game/Learning/GuideLines.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "game/GameManager/DataManager.h"
#include "game/Learning/GuidePath.h"
#include "game/Learning/LearningSettings.h"
#include "game/StageGame/CarMotion/CarGeometry.h"

namespace game {
namespace {

// The paths are flat, so each point gets a depth of 0 for the renderer.
void SetLine(engine::LineRenderer* line, const std::vector<engine::Vec2>& points) {
    if (!line) return;
    std::vector<engine::Vec3> p;
    p.reserve(points.size());
    for (engine::Vec2 q : points) p.push_back({q.x, q.y, 0});
    line->SetPositions(p);
}

}  // namespace

void GuideLines::Start() {
    // The setting is changed in the options, on another screen, so it is read once per scene.
    enabledBySettings_ = LearningSettings::IsOn(LearningSettings::Aid::GuideLines);
    Show(false);
}

void GuideLines::Show(bool on) {
    if (lineLeft) lineLeft->sceneObject().SetActive(on);
    if (lineRight) lineRight->sceneObject().SetActive(on);
}

void GuideLines::Update() {
    DataManager* dm = DataManager::Instance();
    const bool forward = dm->gearPos == "d";
    const bool backward = dm->gearPos == "r";
    // Gears other than "d" and "r" give no direction to predict, and an attempt that has ended
    // needs no guidance.
    const bool on =
        enabledBySettings_ && carTransform && (forward || backward) && !dm->isGameOver && !dm->clearStage;
    Show(on);
    // Hidden lines keep their old points, which are replaced in the same update that shows them
    // again.
    if (!on) return;
    const GuidePose pose{{carTransform->position().x, carTransform->position().y}, carTransform->rotation()};
    const float halfWidth = 3.25f;
    const float front = CarGeometry::kBodyCentre.y + CarGeometry::kBodySize.y / 2;
    const float rear = CarGeometry::kBodyCentre.y - CarGeometry::kBodySize.y / 2;
    const float y = forward ? front : rear;
    // The sign carries the direction: a negative reach makes the path run backwards from the rear
    // edge.
    const float reach = forward ? kReach : -kReach;
    SetLine(lineLeft, GuideLine(pose, dm->handleAngle, reach, {-halfWidth, y}, kSegments));
    SetLine(lineRight, GuideLine(pose, dm->handleAngle, reach, {halfWidth, y}, kSegments));
}

}  // namespace game
