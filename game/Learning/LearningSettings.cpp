/*
 * Keeps each learning aid as the word "true" or "false" under its own key in the settings store.
 * IsOn is the lookup that also works without a settings service, falling back to the defaults; Get
 * and Set need an instance.
 */
#include "game/Learning/LearningSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace game {

LearningSettings::LearningSettings(const std::string& path) : store_(path) {}

LearningSettings* LearningSettings::Current() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    return engine ? engine->GetService<LearningSettings>() : nullptr;
}

bool LearningSettings::IsOn(Aid aid) {
    LearningSettings* settings = Current();
    return settings ? settings->Get(aid) : DefaultOf(aid);
}

const char* LearningSettings::KeyOf(Aid aid) {
    switch (aid) {
        case Aid::Progress:
            return "progress";
        case Aid::DriveReplay:
            return "drive_replay";
        case Aid::AttemptSummary:
            return "attempt_summary";
        case Aid::GuideLines:
            return "guide_lines";
    }
    // Reached only by a value outside the enum.
    return "";
}

bool LearningSettings::DefaultOf(Aid aid) {
    // Guide lines are the one aid that starts switched off.
    return aid != Aid::GuideLines;
}

bool LearningSettings::Get(Aid aid) const {
    const std::string value = store_.GetString(KeyOf(aid), DefaultOf(aid) ? "true" : "false");
    if (value == "true") return true;
    if (value == "false") return false;
    // The flag is kept per aid, so a bad value for one does not silence the warning for another.
    bool& warned = warned_[static_cast<int>(aid)];
    if (!warned)
        engine::Log::Warning(store_.path() + ": \"" + KeyOf(aid) +
                             "\" is neither \"true\" nor \"false\"; using " +
                             (DefaultOf(aid) ? "true" : "false"));
    warned = true;
    return DefaultOf(aid);
}

void LearningSettings::Set(Aid aid, bool on) {
    // Writes the same two words that Get accepts.
    store_.SetString(KeyOf(aid), on ? "true" : "false");
}

}  // namespace game
