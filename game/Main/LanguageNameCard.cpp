/*
 * Takes the number after "language_" in its image's sprite name on each Update and writes that
 * language's own name and font into the label. When no valid index comes out, the label is
 * emptied.
 */
#include "game/Main/LanguageNameCard.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/Main/FontLists.h"
#include "game/Main/LanguageTable.h"

namespace game {

void LanguageNameCard::Update() {
    auto* image = sceneObject().GetComponent<engine::Image>();
    auto* label = nameObject ? nameObject->GetComponent<engine::TextLabel>() : nullptr;
    if (!image || !label) return;
    const std::string prefix = "language_";
    const std::string name = image->sprite ? image->sprite->name : "";
    int index = -1;
    if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() && name.size() <= prefix.size() + 2) {
        index = 0;
        // "language_12" builds 0, 1, 12. A non-digit sets -1000, and a digit after it keeps the
        // result negative (-9995 for "x5"), so the range check below rejects it.
        for (char c : name.substr(prefix.size()))
            index = c >= '0' && c <= '9' ? index * 10 + (c - '0') : -1000;
    }
    if (index < 0 || index >= static_cast<int>(kLanguageOwnNames.size())) {
        label->text.clear();
        return;
    }
    label->text = std::string(kLanguageOwnNames[static_cast<size_t>(index)]);
    label->font = LabelFontFor(index);
}

}  // namespace game
