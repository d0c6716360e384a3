#include "game/Learning/AttemptSummary.h"

#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/Learning/AttemptRecorder.h"
#include "game/Learning/DriveRecord.h"
#include "game/Learning/LearningSettings.h"
#include "game/Main/GameTexts.h"

namespace game {
namespace {

std::string Fill(std::string text, const std::string& field, const std::string& value) {
    const size_t at = text.find(field);
    if (at != std::string::npos) text.replace(at, field.size(), value);
    return text;
}

}  // namespace

std::string AttemptSummary::TextFor(const DriveRecord& record) {
    char seconds[32];
    const float t =
        record.outcome == DriveRecord::Outcome::Crashed ? record.crash.timeSec : record.durationSec;
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(t));
    std::string text = Fill(GameText("summary_time"), "{seconds}", seconds);
    if (record.outcome == DriveRecord::Outcome::Crashed && !record.hitWhat.empty())
        text += "\n" + Fill(GameText("summary_hit"), "{what}", GameText("hit_" + record.hitWhat));
    return text;
}

void AttemptSummary::OnEnable() {
    auto record = recorder ? recorder->lastEnded() : nullptr;
    if (summaryLabel) {
        const bool on = LearningSettings::IsOn(LearningSettings::Aid::AttemptSummary);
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
    sceneObject().scene().manager().LoadScene("DriveReplay");
}

}  // namespace game
