#pragma once

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/StageGame/Course.h"

namespace engine {
class SceneObject;
}

namespace game {

// What every stage's target components are wired to.
struct FlowObjects {
    engine::SceneObject* car = nullptr;
    engine::SceneObject* gamePopup = nullptr;
    engine::SceneObject* clearEffect = nullptr;
    engine::SceneObject* countDown = nullptr;
};

// One stage of the driving scene: its root (hidden until the set-up shows it), its two targets
// with the components of its stage, and the course's stored path for the autopilot.
struct StageCourse {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* first = nullptr;
    engine::SceneObject* final = nullptr;
    std::vector<PathLeg> autopilot;
};

// The stage of `index` (the set-up's stage index) from its course file.
StageCourse BuildStageCourse(engine::Scene& scene, int index, const FlowObjects& flow);

// One stage's course drawn as the driving scene draws it (ground, markings, obstacles, targets)
// under a root named after the stage, for screens that show a course without driving it.
struct CourseView {
    engine::SceneObject* root = nullptr;
    Course course;
};
CourseView BuildCourseView(engine::Scene& scene, const std::string& stage);

}  // namespace game
