/*
 * Passes a component's questions and requests on to its owning scene object and, for tasks, to the
 * scheduler of that object's scene manager. Apart from the component's own flags the answers come
 * from owner_, which must be set before these calls.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // While the scene is building only the flag is stored, and no activity update runs from here.
    if (!owner_->scene().building()) owner_->UpdateComponentActivity(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

TaskHandle Component::StartTask(FrameTask task) {
    // An inactive object cannot run tasks; the task is dropped as the object would drop it.
    if (!owner_->activeInHierarchy()) return {};
    return owner_->scene().manager().tasks().Start(std::move(task), owner_);
}

void Component::StopTask(TaskHandle& handle) {
    if (handle.valid()) owner_->scene().manager().tasks().Stop(handle);
    // Cleared even if there was nothing to stop, so the caller does not keep an old id.
    handle = {};
}

Handle<Component> Component::handle() const {
    return {const_cast<Component*>(this), owner_->token()};
}

}  // namespace engine
