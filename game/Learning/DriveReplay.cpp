/*
 * Plays a stored drive by advancing a playback clock and asking the record for the pose at that
 * time. Start writes the outcome and places the crash mark, Update moves the clock, and ShowPose
 * is the one place that turns the clock into a car pose and a timer text. The record has to be set
 * before Start, because the outcome and the crash mark are worked out only there. Without a record
 * the car stays where it is and the replay counts as finished.
 */
#include "game/Learning/DriveReplay.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/TextLabel.h"
#include "game/Learning/DriveRecord.h"
#include "game/Learning/LearningFiles.h"
#include "game/Main/GameTexts.h"

namespace game {
namespace {

std::string Seconds(float s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(s));
    return text;
}

}  // namespace

void DriveReplay::Start() {
    // Goes through SetSpeed rather than the field's default so that the speed marks match from the
    // first frame.
    SetSpeed(1);
    if (outcomeLabel) {
        std::string text;
        if (record) {
            switch (record->outcome) {
                case DriveRecord::Outcome::Cleared:
                    text = FillField(GameText("replay_cleared"), "{seconds}", Seconds(record->durationSec));
                    break;
                case DriveRecord::Outcome::Crashed:
                    // A crash is timed by its own moment, not by the length of the recording.
                    text = FillField(GameText("replay_crashed"), "{seconds}", Seconds(record->crash.timeSec));
                    if (!record->hitWhat.empty())
                        text += "  " + FillField(GameText("summary_hit"), "{what}",
                                                 GameText("hit_" + record->hitWhat));
                    break;
                case DriveRecord::Outcome::Left:
                    text = FillField(GameText("replay_left"), "{seconds}", Seconds(record->durationSec));
                    break;
            }
        }
        outcomeLabel->text = text;
    }
    if (crashMarkObject) {
        const bool crashed = record && record->outcome == DriveRecord::Outcome::Crashed;
        crashMarkObject->SetActive(crashed);
        if (crashed)
            crashMarkObject->transform().SetPosition({record->crash.position.x, record->crash.position.y, 0});
    }
    ShowPose();
}

// Holds exactly at the end because Update clamps the clock to the duration; a missing record also
// counts as finished.
bool DriveReplay::finished() const {
    return !record || playbackSec_ >= record->durationSec;
}

void DriveReplay::SetSpeed(float factor) {
    speed_ = factor;
    const float speeds[3] = {1, 2, 4};
    // Exact comparison of floats is sound here, as the factors passed in are the same whole
    // numbers 1, 2 and 4.
    for (int i = 0; i < 3; ++i)
        if (speedMarkObject[i]) speedMarkObject[i]->SetActive(speeds[i] == factor);
}

// Rewinding makes finished() false again, so Update resumes by itself, at the speed chosen before.
void DriveReplay::ClickWatchAgain() {
    playbackSec_ = 0;
    ShowPose();
}

void DriveReplay::ClickBack() {
    DriveArchive* archive = DriveArchive::Current();
    sceneObject().scene().manager().LoadScene(archive ? archive->returnScene : "SelectStage");
}

void DriveReplay::Update() {
    if (!record) return;
    if (!finished()) {
        // At 4x, a frame of 0.05 s adds 0.2 s; from 9.9 s in a 10 s drive the clock stops at 10,
        // not 10.1.
        playbackSec_ = std::min(record->durationSec, playbackSec_ + engine::Time::deltaTime() * speed_);
        ShowPose();
    }
}

void DriveReplay::ShowPose() {
    if (!record) return;
    const DriveSample s = record->At(playbackSec_);
    if (replayCarTransform) {
        replayCarTransform->SetPosition({s.position.x, s.position.y, 0});
        replayCarTransform->SetRotation(s.headingDeg);
    }
    // The last tenth shows the drive's own length, not one short of it.
    const int tenths = finished() ? static_cast<int>(std::lround(record->durationSec * 10))
                                  : static_cast<int>(std::floor(playbackSec_ * 10));
    // The label is rewritten only when the shown tenth changes; the initial -1 forces the first
    // write. For a drive of 12.38 s the time is cut to 12.3 just before the end, then rounded to
    // 12.4, which matches the length beside it.
    if (timeLabel && tenths != shownTenths_) {
        shownTenths_ = tenths;
        // The unit, and where it goes, are the language's own.
        timeLabel->text = FillField(FillField(GameText("replay_timer"), "{time}", Seconds(tenths / 10.0f)), "{length}",
                                    Seconds(record->durationSec));
    }
}

}  // namespace game
