#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
class TextLabel;
class Transform;
}  // namespace engine

namespace game {

class AttemptRecorder;
struct DriveRecord;

// The game-over panel's line on the attempt just ended: how long it lasted and what was hit.
// It sits on the label inside the panel, so it is written each time the panel is shown.
class AttemptSummary : public engine::Component {
public:
    AttemptRecorder* recorder = nullptr;
    engine::TextLabel* summaryLabel = nullptr;
    // The panel's button to the replay: shown only when the replay is on and a drive was kept.
    engine::SceneObject* watchDriveObject = nullptr;

    static std::string TextFor(const DriveRecord& record);

    void OnEnable() override;
};

// The game-over panel's button that opens the replay of the attempt just ended; the replay's
// back comes to this panel again, with the car and the view as they are now.
class WatchDrive : public engine::Component {
public:
    AttemptRecorder* recorder = nullptr;
    engine::Transform* carTransform = nullptr;
    engine::Transform* cameraTransform = nullptr;

    void ClickWatchDrive();
};

}  // namespace game
