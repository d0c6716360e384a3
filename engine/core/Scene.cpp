/*
 * Owns a scene's objects in a list and hands them over with Take and Adopt when they are destroyed
 * or change scene. Parent and child links are plain pointers beside that list, which Take and
 * Adopt leave as they are.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"

namespace engine {

Scene::Scene(SceneManager& manager, std::string name) : manager_(manager), name_(std::move(name)) {}

Scene::~Scene() = default;

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    // Serials come from the manager, not the scene, so they can still be compared after an object
    // moves to another scene.
    object->serial_ = manager_.NextSerial();
    SceneObject& ref = *object;
    objects_.push_back(std::move(object));
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(&ref);
    }
    return ref;
}

SceneObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->parent() || o->name() != head) continue;
        if (slash == std::string_view::npos) return o.get();
        // When the rest of the path is not found here, the search goes on to later roots of the
        // same name.
        if (SceneObject* found = o->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (!o->parent()) out.push_back(o.get());
    }
    return out;
}

// Gives up ownership, so dropping the result deletes the object. Returns null when this scene does
// not own it.
std::unique_ptr<SceneObject> Scene::Take(SceneObject* object) {
    auto it =
        std::find_if(objects_.begin(), objects_.end(), [object](const auto& p) { return p.get() == object; });
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    objects_.erase(it);
    manager_.OnStructureChanged();
    return owned;
}

void Scene::Adopt(std::unique_ptr<SceneObject> object) {
    object->scene_ = this;
    objects_.push_back(std::move(object));
    // Restores creation order: serial 5 joining 3 and 9 lands between them.
    std::sort(objects_.begin(), objects_.end(),
              [](const auto& a, const auto& b) { return a->serial() < b->serial(); });
    manager_.OnStructureChanged();
}

}  // namespace engine
