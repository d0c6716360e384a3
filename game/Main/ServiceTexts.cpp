#include "game/Main/ServiceTexts.h"

#include "engine/core/Engine.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/FontLists.h"
#include "game/Main/GameTexts.h"
#include "game/Main/LanguageTable.h"

namespace game {

engine::ServiceTextProvider ServiceTexts() {
    return [](const std::string& key) {
        // The services draw only while a scene is loaded, so the game state is there to ask.
        engine::Engine* e = engine::Engine::TryCurrent();
        const int fontIndex = e && e->scenes().activeScene() ? DataManager::Instance()->GetFontIndex() : 0;
        return engine::ServiceText{GameText(key), LabelFontFor(fontIndex),
                                   fontIndex == kRightToLeftFontIndex};
    };
}

}  // namespace game
