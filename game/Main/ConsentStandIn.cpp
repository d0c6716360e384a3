/*
 * Activates the assigned set-up object at Start; without one, does nothing.
 */
#include "game/Main/ConsentStandIn.h"

#include "engine/core/SceneObject.h"

namespace game {

void ConsentStandIn::Start() {
    if (startSetupObject) startSetupObject->SetActive(true);
}

}  // namespace game
