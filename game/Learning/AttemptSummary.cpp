/*
 * Shows the result of the last ended attempt and opens its replay. Both parts get the drive from
 * the recorder's lastEnded, so they have nothing to offer until an attempt has ended. The way to
 * the replay scene leads through the archive, which carries the drive and the panel's state across
 * the scene load.
 */
#include "game/Learning/AttemptSummary.h"

#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/TextLabel.h"
#include "game/Learning/AttemptRecorder.h"
#include "game/Learning/DriveRecord.h"
#include "game/Learning/LearningFiles.h"
#include "game/Learning/LearningSettings.h"
#include "game/Main/GameTexts.h"

namespace game {

std::string AttemptSummary::TextFor(const DriveRecord& record) {
    char seconds[32];
    // A crashed drive shows the time of impact, other drives their full length; 12.34 s reads
    // "12.3".
    const float t =
        record.outcome == DriveRecord::Outcome::Crashed ? record.crash.timeSec : record.durationSec;
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(t));
    std::string text = FillField(GameText("summary_time"), "{seconds}", seconds);
    if (record.outcome == DriveRecord::Outcome::Crashed && !record.hitWhat.empty())
        text += "\n" + FillField(GameText("summary_hit"), "{what}", GameText("hit_" + record.hitWhat));
    return text;
}

void AttemptSummary::OnEnable() {
    auto record = recorder ? recorder->lastEnded() : nullptr;
    if (summaryLabel) {
        const bool on = LearningSettings::IsOn(LearningSettings::Aid::AttemptSummary);
        // The label is emptied when the aid is off or no drive has ended, so text from an earlier
        // showing cannot remain.
        summaryLabel->text = on && record ? TextFor(*record) : "";
    }
    if (watchDriveObject) {
        watchDriveObject->SetActive(record && DriveArchive::Current() &&
                                    LearningSettings::IsOn(LearningSettings::Aid::DriveReplay));
    }
}

void WatchDrive::ClickWatchDrive() {
    DriveArchive* archive = DriveArchive::Current();
    if (!archive || !recorder || !recorder->lastEnded()) return;
    archive->toWatch = recorder->lastEnded();
    archive->returnScene = "PlayCar";
    DriveArchive::PanelReturn back;
    back.record = recorder->lastEnded();
    // Without a transform the matching fields keep the defaults of PanelReturn.
    if (carTransform) {
        back.carPosition = carTransform->position();
        back.carRotation = carTransform->rotation();
    }
    if (cameraTransform) {
        back.cameraPosition = cameraTransform->position();
        back.cameraRotation = cameraTransform->rotation();
    }
    // All of this has to be in the archive before LoadScene is called.
    archive->backToPanel = std::move(back);
    sceneObject().scene().manager().LoadScene("DriveReplay");
}

}  // namespace game
