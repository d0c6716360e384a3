#pragma once

#include <string>

#include "engine/platform/PreferenceStore.h"

namespace game {

// The switches of the learning aids (progress marks, the drive replay, the attempt summary and the
// guide lines), kept in a settings file of our own beside the preferences so the preference keys
// stay exactly the game's eight.
class LearningSettings {
public:
    enum class Aid { Progress, DriveReplay, AttemptSummary, GuideLines };
    static constexpr int kAidCount = 4;

    explicit LearningSettings(const std::string& path);

    static LearningSettings* Current();
    // Whether an aid is on in the current session; the defaults when no settings were set up.
    static bool IsOn(Aid aid);

    bool Get(Aid aid) const;
    void Set(Aid aid, bool on);

    static const char* KeyOf(Aid aid);
    static bool DefaultOf(Aid aid);

    const engine::PreferenceStore& store() const { return store_; }

private:
    engine::PreferenceStore store_;
    // A bad stored value is reported once, not on every look.
    mutable bool warned_[kAidCount] = {};
};

}  // namespace game
