#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/Learning/DriveRecord.h"

namespace game {

// Sits on the car and keeps the attempt under way: the car's state each fixed step, the hold
// moments and the crash. When the attempt ends (cleared, crashed, or the scene left) the drive goes
// to the archive for the replay, and the lesson's progress is counted, except for drives the
// autopilot made.
class AttemptRecorder : public engine::Component {
public:
    // False for the autopilot's drives: they are kept for watching but never counted.
    bool countsForProgress = true;
    // An attempt that ended before this scene was loaded again (its game-over panel, back from
    // the replay): on start it is the last ended one, and no new attempt begins until a replay.
    std::shared_ptr<const DriveRecord> endedBefore;

    // A new attempt at the current stage: at the stage's start and at each replay.
    void BeginAttempt();

    const DriveRecord* current() const { return record_.get(); }
    // The attempt that ended last in this scene, for the game-over panel.
    std::shared_ptr<const DriveRecord> lastEnded() const { return lastEnded_; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnDestroy() override;

private:
    void Sample();
    void End(DriveRecord::Outcome outcome);

    std::shared_ptr<DriveRecord> record_;
    std::shared_ptr<const DriveRecord> lastEnded_;
    double startTime_ = 0;
    bool countDownEndSeen_ = false;
    float lastHeading_ = 0;
};

}  // namespace game
