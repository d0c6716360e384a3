#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "game/StageGame/Course.h"
#include "game/scenes/SceneRegistry.h"

namespace game {

// The driving scene: the car, its camera, the four controls and the home button, the stage flow
// objects, and every stage's course (only the chosen one is shown).
void BuildPlayCarScene(engine::Scene& scene, const SceneOptions& options);

// One stage's course drawn as the driving scene draws it (ground, markings, obstacles, targets)
// under a root named after the stage, for screens that show a course without driving it.
struct CourseView {
    engine::SceneObject* root = nullptr;
    Course course;
};
CourseView BuildCourseView(engine::Scene& scene, const std::string& stage);

}  // namespace game
