#pragma once

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
}

namespace game {

// Writes the language's own name, in its own script, over the language image that the
// confirmation box shows: the card is known by its sprite ("language_<index>").
class LanguageNameCard : public engine::Component {
public:
    engine::SceneObject* nameObject = nullptr;

    void Update() override;
};

}  // namespace game
