/*
 * Finds the settings store through the running engine and moves single keys out of the preferences
 * into it.
 */
#include "game/GameManager/SettingsStore.h"

#include "engine/core/Engine.h"

namespace game {

SettingsStore* SettingsStore::Current() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    return engine ? engine->GetService<SettingsStore>() : nullptr;
}

void SettingsStore::TakeOver(engine::PreferenceStore& prefs, const std::string& key) {
    if (!prefs.HasKey(key)) return;
    if (!HasKey(key)) {
        // SetString's outcome is judged by this count: a rise means that the write failed.
        const int failedBefore = failedWrites();
        SetString(key, prefs.GetString(key));
        if (failedWrites() != failedBefore) return;  // not stored here: the old place keeps it
    }
    prefs.DeleteKey(key);
}

}  // namespace game
