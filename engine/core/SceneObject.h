#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// An element of a scene: a name, a tag, an active flag, a transform, children and components.
// Objects are owned by their scene; create them with Scene::CreateObject.
class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    // Activating or deactivating shows or hides the object and starts or stops its components,
    // at once (OnEnable/OnDisable run inside this call).
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;

    SceneObject* parent() const { return parent_; }
    // Keeps the local values (worldPositionStays = false) or the world values.
    void SetParent(SceneObject* parent, bool worldPositionStays = false);
    const std::vector<SceneObject*>& children() const { return children_; }
    // "a/b" finds grandchild b of child a.
    SceneObject* Find(std::string_view path) const;
    // Names from the root, joined with '/'.
    std::string Path() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Handle<SceneObject> handle() { return {this, token_}; }
    std::weak_ptr<void> token() const { return token_; }
    bool destroyPending() const { return destroyPending_; }
    // Order of creation within the engine; stable, used to walk objects in scene order.
    uint64_t serial() const { return serial_; }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Component;

    void AttachComponent(std::unique_ptr<Component> c);
    // Runs OnEnable or OnDisable on every component below that changed state.
    void PropagateActivity();
    void UpdateComponentActivity(Component& c);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    bool activeSelf_ = true;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<int> token_;
    bool destroyPending_ = false;
    uint64_t serial_ = 0;
    // activeInHierarchy is asked for every component in every phase of every frame; the answer
    // is kept until any object's activity or parent changes anywhere.
    static inline uint64_t activityEpoch_ = 1;
    mutable uint64_t activeEpoch_ = 0;
    mutable bool activeCached_ = false;
};

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AttachComponent(std::move(c));
    return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren() const {
    if (T* t = GetComponent<T>()) return t;
    for (SceneObject* child : children_) {
        if (T* t = child->GetComponentInChildren<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

}  // namespace engine
