/*
 * Lets a dying axis leave its registry; an untracked one has nothing to undo.
 */
#include "engine/input/AxisInput.h"

#include "engine/input/OnScreenControls.h"

namespace engine {

AxisInput::~AxisInput() {
    if (registry_) registry_->StopTracking(*this);
}

}  // namespace engine
