#pragma once

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace game {

// Escape on a keyboard, Back on Android: the key went down this frame.
inline bool BackKeyWentDown() {
    const engine::Input* input = engine::Engine::Current().GetService<engine::Input>();
    return input && input->GetKeyDown(engine::Key::Escape);
}

}  // namespace game
