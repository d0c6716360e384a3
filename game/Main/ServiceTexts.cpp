#include "game/Main/ServiceTexts.h"

#include "engine/core/Engine.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/FontLists.h"
#include "game/Main/GameTexts.h"
#include "game/Main/LanguageTable.h"

namespace game {

engine::ServiceTextProvider ServiceTexts() {
    return [](const std::string& key) {
        // English standing in for a text the language lacks reads left to right in its own font.
        return engine::ServiceText{GameText(key), GameTextFontFor(key), GameTextRightToLeft(key)};
    };
}

}  // namespace game
