#pragma once

#include <string>

#include "engine/platform/PreferenceStore.h"

namespace game {

// The game's own settings, in the settings file beside the preferences (the learning aids'
// switches, whether the key list shows), so that the preference file holds exactly the game's
// eight keys. The one store of that file: every setting kept there goes through it.
class SettingsStore : public engine::PreferenceStore {
public:
    // "true" or "false": whether the driving scene's list of keys shows; missing before the
    // first drive.
    static constexpr const char* kKeyLegend = "key_legend";

    using engine::PreferenceStore::PreferenceStore;

    // The session's store, or null when none was set up (tests of single components).
    static SettingsStore* Current();

    // A setting that an older game kept in the preference file comes over here once: its value
    // is copied unless this file holds one already, and the key leaves the preference file only
    // after the copy is stored, so a stop at any moment loses nothing.
    void TakeOver(engine::PreferenceStore& prefs, const std::string& key);
};

}  // namespace game
