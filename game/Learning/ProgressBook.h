#pragma once

#include <string>

#include "engine/platform/PreferenceStore.h"

namespace game {

// What the player has done on one lesson.
struct StageProgress {
    int attempts = 0;
    int clears = 0;
    int crashes = 0;
    // Best clear time in milliseconds; 0 when the lesson was never cleared.
    int bestClearMs = 0;
};

// The player's record per lesson, in a file of its own beside the preferences (never the
// preference file itself), with the same atomic writes and the same handling of a damaged file.
// Counters saturate; values read back are checked, so a hand-edited file cannot make them
// negative or absurd.
class ProgressBook {
public:
    // `path` is the progress file that engine::PlayerFiles names beside the preferences.
    explicit ProgressBook(const std::string& path);

    // The session's book, or null when none was set up (unit tests of single components).
    static ProgressBook* Current();

    // Only the twelve lessons are recorded; free parking and unknown ids are ignored.
    static bool IsLesson(const std::string& stage);

    void RecordAttempt(const std::string& stage);
    void RecordCrash(const std::string& stage);
    void RecordClear(const std::string& stage, double seconds);

    StageProgress Get(const std::string& stage) const;
    // The first lesson, in teaching order, not yet cleared; empty when every lesson is.
    std::string SuggestedStage() const;

    const engine::PreferenceStore& store() const { return store_; }

private:
    void Increment(const std::string& key);

    engine::PreferenceStore store_;
};

}  // namespace game
