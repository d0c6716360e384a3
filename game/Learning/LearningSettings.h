#pragma once

#include <string>

#include "game/GameManager/SettingsStore.h"

namespace game {

// The switches of the learning aids (progress marks, the drive replay, the attempt summary and the
// guide lines), kept in the game's settings file beside the preferences so the preference keys
// stay exactly the game's eight. It holds that file's one store, which the session shares.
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

    const SettingsStore& store() const { return store_; }
    SettingsStore& store() { return store_; }

private:
    SettingsStore store_;
    // A bad stored value is reported once, not on every look.
    mutable bool warned_[kAidCount] = {};
};

}  // namespace game
