/*
 * Records a drive as it happens and closes it exactly once. BeginAttempt opens a record,
 * FixedUpdate adds samples, and Update and the collision handler watch for the end; all endings
 * pass through End, which counts the progress and hands the record to the archive. An empty
 * record_ means that no attempt is running, and the callbacks then do nothing.
 */
#include "game/Learning/AttemptRecorder.h"

#include <cmath>
#include <optional>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision2D.h"
#include "game/GameManager/DataManager.h"
#include "game/Learning/LearningSettings.h"
#include "game/Learning/ProgressBook.h"
#include "game/StageGame/Course.h"
#include "game/StageGame/Obstacle.h"

namespace game {

void AttemptRecorder::Start() {
    if (endedBefore) {
        lastEnded_ = std::move(endedBefore);
        endedBefore.reset();
        return;
    }
    BeginAttempt();
}

void AttemptRecorder::BeginAttempt() {
    // An attempt left unfinished by a replay still goes to the archive.
    if (record_) End(DriveRecord::Outcome::Left);
    DataManager* dm = DataManager::Instance();
    record_ = std::make_shared<DriveRecord>();
    record_->stage = dm->satageNow;
    // Start time and heading must be set before the Sample call below, which measures from both;
    // the first sample therefore lies at time 0.
    startTime_ = engine::Time::timeAsDouble();
    countDownEndSeen_ = false;
    lastHeading_ = sceneObject().transform().rotation();
    if (countsForProgress && LearningSettings::IsOn(LearningSettings::Aid::Progress)) {
        if (ProgressBook* book = ProgressBook::Current()) book->RecordAttempt(record_->stage);
    }
    Sample();
}

void AttemptRecorder::Sample() {
    DataManager* dm = DataManager::Instance();
    const engine::Transform& t = sceneObject().transform();
    // Keep the heading continuous across the 0/360 seam so that blending two samples never turns
    // the long way round.
    float heading = t.rotation();
    // The remainder is the shortest turn, from -180 to 180. After 350, a rotation of 10 differs by
    // -340, which becomes 20, so the stored heading is 370.
    heading = lastHeading_ + std::remainder(heading - lastHeading_, 360.0f);
    lastHeading_ = heading;
    DriveSample s;
    s.timeSec = static_cast<float>(engine::Time::timeAsDouble() - startTime_);
    s.position = {t.position().x, t.position().y};
    s.headingDeg = heading;
    s.speed = dm->speed;
    s.handleAngle = dm->handleAngle;
    s.gear = dm->gearPos.empty() ? 'p' : dm->gearPos[0];
    record_->Add(s);
    record_->durationSec = s.timeSec;
}

void AttemptRecorder::FixedUpdate() {
    if (!record_) return;
    Sample();
}

void AttemptRecorder::Update() {
    if (!record_) return;
    DataManager* dm = DataManager::Instance();
    // Only the change from false to true counts as a hold; the flag staying up over many frames
    // adds no more.
    if (dm->countDownEnd && !countDownEndSeen_ && !dm->isGameOver) {
        const engine::Transform& t = sceneObject().transform();
        record_->holds.push_back({static_cast<float>(engine::Time::timeAsDouble() - startTime_),
                                  {t.position().x, t.position().y},
                                  lastHeading_ + std::remainder(t.rotation() - lastHeading_, 360.0f)});
    }
    countDownEndSeen_ = dm->countDownEnd;
    if (dm->clearStage && !dm->isGameOver) End(DriveRecord::Outcome::Cleared);
}

void AttemptRecorder::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!record_ || !collision.otherObject || !collision.otherObject->CompareTag("Respawn")) return;
    // A stage already cleared stays cleared, even if the car touches an obstacle before Update has
    // closed the record.
    if (DataManager::Instance()->clearStage) return;
    // A sample taken now brings durationSec and lastHeading_ up to the moment of impact; the crash
    // entry below reads both.
    Sample();
    const engine::Transform& t = sceneObject().transform();
    record_->crash = {record_->durationSec, {t.position().x, t.position().y}, lastHeading_};
    const std::optional<ObstacleKind> kind = Obstacle::KindOf(collision.collider);
    record_->hitWhat = kind ? Course::KindName(*kind) : "";
    record_->contactPoint = collision.point;
    record_->hasContactPoint = true;
    End(DriveRecord::Outcome::Crashed);
}

void AttemptRecorder::OnDestroy() {
    if (record_) End(DriveRecord::Outcome::Left);
}

void AttemptRecorder::End(DriveRecord::Outcome outcome) {
    // Taking the record out first makes current() null and stops further sampling, so a later
    // OnDestroy cannot end the same drive again.
    std::shared_ptr<DriveRecord> record = std::move(record_);
    record_.reset();
    record->outcome = outcome;
    record->durationSec = static_cast<float>(engine::Time::timeAsDouble() - startTime_);
    if (countsForProgress && LearningSettings::IsOn(LearningSettings::Aid::Progress)) {
        if (ProgressBook* book = ProgressBook::Current()) {
            if (outcome == DriveRecord::Outcome::Crashed) book->RecordCrash(record->stage);
            if (outcome == DriveRecord::Outcome::Cleared)
                book->RecordClear(record->stage, record->durationSec);
        }
    }
    // Must come before the archive call, which moves the local pointer away.
    lastEnded_ = record;
    if (DriveArchive* archive = DriveArchive::Current()) archive->Store(std::move(record));
}

}  // namespace game
