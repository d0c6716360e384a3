#include "game/Main/GameTextLabel.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/FontLists.h"
#include "game/Main/GameTexts.h"

namespace game {

void GameTextLabel::OnEnable() {
    auto* label = sceneObject().GetComponent<engine::TextLabel>();
    if (!label) return;
    label->text = GameText(key);
    // English standing in for a text the language lacks keeps the English font.
    label->font = GameTextFontFor(key);
}

}  // namespace game
