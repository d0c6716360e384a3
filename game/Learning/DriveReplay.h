#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "game/Learning/DriveRecord.h"

namespace engine {
class Camera;
class SceneObject;
class TextLabel;
class Transform;
}  // namespace engine

namespace game {

// Plays a recorded drive back on the whole course seen from above: the car moves along its path
// at 1x, 2x or 4x; the path is drawn coloured by direction, the crash and the hold moments are
// marked. When the drive has been played through the car waits at its last place.
class DriveReplay : public engine::Component {
public:
    std::shared_ptr<const DriveRecord> record;
    engine::Transform* replayCarTransform = nullptr;
    engine::TextLabel* timeLabel = nullptr;
    engine::TextLabel* outcomeLabel = nullptr;
    // Shown only while its speed is the chosen one.
    std::array<engine::SceneObject*, 3> speedMarkObject{};
    engine::SceneObject* crashMarkObject = nullptr;

    void ClickSpeed1() { SetSpeed(1); }
    void ClickSpeed2() { SetSpeed(2); }
    void ClickSpeed4() { SetSpeed(4); }
    void ClickWatchAgain();
    void ClickBack();

    float playbackTime() const { return playbackSec_; }
    float speed() const { return speed_; }
    bool finished() const;

    void Start() override;
    void Update() override;

private:
    void SetSpeed(float factor);
    void ShowPose();

    float playbackSec_ = 0;
    float speed_ = 1;
    int shownTenths_ = -1;
};

}  // namespace game
