/*
 * Publishes the registry as an engine service and hooks its per-frame run into the main loop; the
 * destructor undoes both, so the engine must outlive this object.
 */
#include "engine/input/OnScreenControlSystem.h"

#include "engine/core/Engine.h"

namespace engine {

OnScreenControlSystem::OnScreenControlSystem(Engine& engine) : engine_(engine) {
    engine_.SetService<OnScreenControls>(&controls_);
    hookId_ = engine_.loop().AddHook(MainLoop::Phase::LateUpdate, [this] { controls_.RunPerFrame(); });
}

OnScreenControlSystem::~OnScreenControlSystem() {
    engine_.loop().RemoveHook(hookId_);
    // Another registry may have been installed since, and that one stays.
    if (engine_.GetService<OnScreenControls>() == &controls_) engine_.SetService<OnScreenControls>(nullptr);
}

}  // namespace engine
