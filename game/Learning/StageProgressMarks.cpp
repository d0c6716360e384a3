/*
 * Sets up the stage selection screen's marks once, in Start: ticks, best times, the suggested
 * lesson and the button for the last drive. Progress comes from ProgressBook and the drive from
 * DriveArchive, and either may be absent. The click handler uses the stage remembered by Start and
 * hands the drive to the replay scene through the archive.
 */
#include "game/Learning/StageProgressMarks.h"

#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/Learning/DriveRecord.h"
#include "game/Learning/LearningFiles.h"
#include "game/Learning/LearningSettings.h"
#include "game/Learning/ProgressBook.h"
#include "game/Main/GameTexts.h"
#include "game/StageGame/StartSetUp.h"

namespace game {
namespace {

void SetActive(engine::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

void StageProgressMarks::Start() {
    const bool progressOn = LearningSettings::IsOn(LearningSettings::Aid::Progress);
    ProgressBook* book = ProgressBook::Current();
    const std::string suggested = book && progressOn ? book->SuggestedStage() : "";
    // The mark arrays run parallel to the stage ids, leaving out the last id. The tick array sets
    // the length of the loop, and the other two are checked separately because they may be
    // shorter.
    for (size_t i = 0; i < tickObjects.size() && i + 1 < StartSetUp::kStageIds.size(); ++i) {
        const std::string stage = StartSetUp::kStageIds[i];
        // With the aid off or no book, an empty progress record hides the tick and the best time
        // through the same code as an unplayed lesson.
        const StageProgress p = book && progressOn ? book->Get(stage) : StageProgress{};
        SetActive(tickObjects[i], p.clears > 0);
        if (i < bestTimeObjects.size() && bestTimeObjects[i]) {
            engine::SceneObject* label = bestTimeObjects[i];
            label->SetActive(p.bestClearMs > 0);
            // The text is written only when there is a time to show; 42370 ms reads as 42.4.
            if (auto* text = label->GetComponent<engine::TextLabel>(); text && p.bestClearMs > 0) {
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%.1f", p.bestClearMs / 1000.0);
                text->text = FillField(GameText("progress_best"), "{seconds}", seconds);
            }
        }
        if (i < suggestedObjects.size()) SetActive(suggestedObjects[i], stage == suggested);
    }
    // The selection screen is reached from the lesson just played; its drive can be watched.
    lastStage_ = DataManager::Instance()->satageNow;
    DriveArchive* archive = DriveArchive::Current();
    // The button needs both a kept drive of this stage and the replay aid switched on.
    SetActive(watchLastDriveObject, archive && archive->LastOf(lastStage_) &&
                                        LearningSettings::IsOn(LearningSettings::Aid::DriveReplay));
}

void StageProgressMarks::ClickWatchLastDrive() {
    DriveArchive* archive = DriveArchive::Current();
    if (!archive || !archive->LastOf(lastStage_)) return;
    // These fields must be set before the scene is loaded, since they carry the choice over to the
    // replay.
    archive->toWatch = archive->LastOf(lastStage_);
    archive->returnScene = "SelectStage";
    // A panel return left from an earlier replay would otherwise make the driving scene reopen
    // that old attempt.
    archive->backToPanel.reset();
    sceneObject().scene().manager().LoadScene("DriveReplay");
}

}  // namespace game
