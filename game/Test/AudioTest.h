#pragma once

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace game {

// A sound trial: a button plays the audio source of another object.
class AudioTest : public engine::Component {
public:
    engine::SceneObject* audioTestObject = nullptr;

    void clickAudioTest();
};

}  // namespace game
