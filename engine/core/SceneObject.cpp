/*
 * Keeps the activity of a tree of objects in step with the hooks of their components. A change of
 * flag, parent or component list ends in UpdateComponentActivity, which compares what a component
 * should be with the hook it last received and calls one only on a difference. While the scene is
 * building, these changes are only recorded and run no hooks.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this), token_(std::make_shared<int>(0)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    // The shared epoch starts at 1 and an object's own at 0, so the first call walks the parents.
    if (activeEpoch_ == activityEpoch_) return activeCached_;
    bool active = true;
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!o->activeSelf_) {
            active = false;
            break;
        }
    }
    activeCached_ = active;
    activeEpoch_ = activityEpoch_;
    return active;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    ++activityEpoch_;
    if (!scene_->building()) PropagateActivity();
}

void SceneObject::UpdateComponentActivity(Component& c) {
    if (c.destroyed_) return;
    const bool objectActive = activeInHierarchy();
    if (objectActive && !c.awoken_) {
        // The flag is set before the hook, so a hook that leads back here does not run it twice.
        c.awoken_ = true;
        c.Awake();
    }
    const bool shouldRun = objectActive && c.enabled_ && !destroyPending_;
    if (shouldRun && !c.onEnableCalled_) {
        c.onEnableCalled_ = true;
        c.OnEnable();
    } else if (!shouldRun && c.onEnableCalled_) {
        c.onEnableCalled_ = false;
        c.OnDisable();
    }
}

void SceneObject::PropagateActivity() {
    if (!activeInHierarchy()) scene_->manager().OnObjectDeactivated(*this);
    // Hooks may add components or children; walk by index over what exists now.
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) UpdateComponentActivity(*components_[i]);
    const std::vector<SceneObject*> kids = children_;
    for (SceneObject* child : kids) {
        // A child switched off itself was inactive before and stays so; its subtree needs no
        // visit.
        if (child->activeSelf_) child->PropagateActivity();
    }
}

void SceneObject::AttachComponent(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    // Marked before the hooks run, so a type search made inside Awake already finds the new
    // component.
    scene_->manager().OnStructureChanged();
    if (!scene_->building()) UpdateComponentActivity(ref);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    assert(parent != this && "an object cannot be its own parent");
    // Activity and world values must be read before the link changes; afterwards they would be
    // computed through the new parent.
    const bool wasActive = activeInHierarchy();
    const Vec3 worldPos = transform_.position();
    const float worldRot = transform_.rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    ++activityEpoch_;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
    }
    if (!scene_->building() && wasActive != activeInHierarchy()) PropagateActivity();
}

SceneObject* SceneObject::Find(std::string_view path) const {
    // For "a/b", head is "a" and the rest is "b"; if the first child "a" has no "b", the next
    // child named "a" is tried.
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* child : children_) {
        if (child->name_ == head) {
            if (slash == std::string_view::npos) return child;
            if (SceneObject* found = child->Find(path.substr(slash + 1))) return found;
        }
    }
    return nullptr;
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

}  // namespace engine
