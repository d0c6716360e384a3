#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

// A label that shows one of the game's own texts in the current language, with that language's
// label font. It takes them each time its object is shown, so a panel opened after a language
// change speaks the new language.
class GameTextLabel : public engine::Component {
public:
    std::string key;

    void OnEnable() override;
};

}  // namespace game
