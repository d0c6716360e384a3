#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vec.h"

namespace game {

// The car's state at one fixed step: where its origin (the rear axle) stood, its heading, the
// gear, the signed speed and the steering angle.
struct DriveSample {
    float timeSec = 0;
    engine::Vec2 position;
    float headingDeg = 0;
    float speed = 0;
    float handleAngle = 0;
    char gear = 'p';
};

// The car's pose at a moment the stage judged: the end of a hold countdown.
struct DrivePose {
    float timeSec = 0;
    engine::Vec2 position;
    float headingDeg = 0;
};

// One attempt at a stage, from its start to its clear, its crash or the moment it was left.
// Memory stays bounded however long the drive: when the samples reach their cap, every other
// one is dropped and the step between kept samples doubles.
struct DriveRecord {
    enum class Outcome { Left, Cleared, Crashed };

    // About an hour of driving at the fixed step of 0.02 s before the first thinning.
    static constexpr size_t kMaxSamples = 180000;

    std::string stage;
    Outcome outcome = Outcome::Left;
    float durationSec = 0;
    std::vector<DriveSample> samples;
    // Keep one sample in `stride` fixed steps.
    int stride = 1;
    std::vector<DrivePose> holds;
    // Only for a crash: where and when, and what the car hit.
    DrivePose crash;
    std::string hitWhat;
    // Where the car's outline met the obstacle, in world units.
    engine::Vec2 contactPoint;
    bool hasContactPoint = false;

    void Add(const DriveSample& sample);
    // The pose at `timeSec`, between the two samples around it; the first or last outside them.
    DriveSample At(float timeSec) const;
    size_t MemoryBytes() const { return samples.capacity() * sizeof(DriveSample); }

private:
    uint64_t stepsSeen_ = 0;
};

// The last drive of each stage, kept for this run of the game (not on disk): the selection
// screen offers the one of the lesson just played, the game-over panel the one just ended.
class DriveArchive {
public:
    static DriveArchive* Current();

    void Store(std::shared_ptr<const DriveRecord> record);
    std::shared_ptr<const DriveRecord> LastOf(const std::string& stage) const;
    // The most recent of all.
    std::shared_ptr<const DriveRecord> Latest() const { return latest_; }

    // Which drive the replay screen shows, and where it goes back to.
    std::shared_ptr<const DriveRecord> toWatch;
    std::string returnScene = "SelectStage";
    // Set when the replay was opened from the game-over panel: the driving scene, loaded again,
    // shows that panel for the same ended attempt, with the car and the view as they were,
    // instead of starting a new one. Taken (and cleared) by the driving scene.
    struct PanelReturn {
        std::shared_ptr<const DriveRecord> record;
        engine::Vec3 carPosition;
        float carRotation = 0;
        engine::Vec3 cameraPosition;
        float cameraRotation = 0;
    };
    std::optional<PanelReturn> backToPanel;

private:
    std::map<std::string, std::shared_ptr<const DriveRecord>> last_;
    std::shared_ptr<const DriveRecord> latest_;
};

}  // namespace game
