#pragma once

namespace engine {
class SceneManager;
}

namespace game {

// Routes every scene load through the waiting scene while what the scene needs is still being
// fetched, and puts the language font's bar into each scene of a build that fetches. Where
// everything is present the gate passes every load through as asked.
void InstallPackGate(engine::SceneManager& scenes);

}  // namespace game
