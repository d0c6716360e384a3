#pragma once

#include <string>

#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"

namespace engine {

class SceneObject;
class Transform;
class Collider2D;
struct Collision2D;
struct PointerEvent;

// Base of every behaviour. The engine calls the hooks in this order over a component's life:
// Awake once, OnEnable/OnDisable in pairs while its object's activity changes, Start once before
// its first Update, then Update and FixedUpdate while enabled, OnDestroy once at the end.
class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Frame tasks run by this component belong to its scene object: they end when the object is
    // deactivated or destroyed.
    TaskHandle StartTask(FrameTask task);
    void StopTask(TaskHandle& handle);

    Handle<Component> handle() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    // True for components that take pointer events; a press goes to the nearest object, from the
    // one hit upwards, that has such a component.
    virtual bool HandlesPointerEvents() const { return false; }

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Scene;
    friend class SceneManager;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnableCalled_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

}  // namespace engine
