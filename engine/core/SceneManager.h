#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/FrameTask.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Loads scenes by name from registered builders, keeps the objects that survive loads, and runs
// the per-frame phases over the live components.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    using LoadedHandler = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();
    // Ends every scene, the surviving objects included (OnDisable, OnDestroy).
    void UnloadAll();

    void Register(const std::string& name, Builder builder);
    bool HasScene(const std::string& name) const;
    std::vector<std::string> sceneNames() const;

    // Replaces the current scene at the end of this frame (the last request of a frame wins).
    void LoadScene(const std::string& name);
    // Replaces it now; the main loop's end of frame and start-up use this.
    bool LoadSceneNow(const std::string& name);
    bool loadPending() const { return !pendingLoad_.empty(); }
    // Decides which scene a load request builds: the requested one, or another that waits for
    // what the requested one needs and then loads it. Without a gate, the requested one.
    using LoadGate = std::function<std::string(const std::string& requested)>;
    void SetLoadGate(LoadGate gate) { loadGate_ = std::move(gate); }
    const std::string& pendingLoad() const { return pendingLoad_; }

    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    // The named root object moves to the set of objects that survive scene loads.
    void DontDestroyOnLoad(SceneObject& object);

    int AddSceneLoadedHandler(LoadedHandler handler);
    void RemoveSceneLoadedHandler(int id);

    // Destroyed at the end of the frame, with OnDisable and OnDestroy.
    void Destroy(SceneObject& object);

    TaskScheduler& tasks() { return tasks_; }

    // Every object of the loaded scenes (the surviving ones first), in creation order.
    std::vector<SceneObject*> AllObjects() const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // A path "Root/Child" or a bare name searched through the whole active scene first.
    SceneObject* FindObject(std::string_view pathOrName) const;

    // Frame phases, called by the main loop.
    void RunStart();
    void RunFixedUpdate();
    void RunUpdate();
    void RunTasks() { tasks_.RunFrame(); }
    // Pending destroys, then a pending scene load.
    void EndOfFrame();

    // Called by SceneObject when its activity changes.
    void OnObjectDeactivated(SceneObject& object) { tasks_.StopOwnedBy(&object); }
    uint64_t NextSerial() { return nextSerial_++; }
    // Called whenever the set of live components may have changed (a component attached, an
    // object destroyed or moved between scenes, a scene loaded or ended): the lists kept for the
    // frame phases and the type searches are built again when next asked for.
    void OnStructureChanged() { ++structureVersion_; }

private:
    // Every component of the loaded scenes (the surviving ones first), in creation order; kept
    // between frames and rebuilt only after the structure changed.
    const std::vector<Component*>& LiveComponents() const;
    // The components of dynamic type T (as T*, stored untyped), in the same order; the one
    // dynamic_cast per component happens when the list is built, not on every search.
    template <class T>
    const std::vector<void*>& ComponentsOfType() const;
    // A copy of the live list to walk: a hook that adds components or objects must not move
    // the list being walked.
    const std::vector<Component*>& WalkList();
    void DestroyNow(SceneObject& object);
    void UnloadActive();
    void ActivateBuilt(Scene& scene);

    std::map<std::string, Builder> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::string pendingLoad_;
    LoadGate loadGate_;
    std::vector<Handle<SceneObject>> pendingDestroy_;
    std::vector<std::pair<int, LoadedHandler>> loadedHandlers_;
    int nextHandlerId_ = 1;
    uint64_t nextSerial_ = 1;
    TaskScheduler tasks_;

    uint64_t structureVersion_ = 1;
    mutable std::vector<Component*> live_;
    mutable uint64_t liveVersion_ = 0;
    std::vector<Component*> walk_;
    // The live components that have not had Start yet (most are hidden panels waiting to be
    // shown), in live order: the start phase runs twice a frame and walks only these.
    std::vector<Component*> unstarted_;
    uint64_t unstartedVersion_ = 0;
    struct TypeList {
        uint64_t version = 0;
        std::vector<void*> items;
    };
    mutable std::unordered_map<std::type_index, TypeList> typeLists_;
};

template <class T>
const std::vector<void*>& SceneManager::ComponentsOfType() const {
    TypeList& list = typeLists_[std::type_index(typeid(T))];
    if (list.version != structureVersion_) {
        list.items.clear();
        for (Component* c : LiveComponents()) {
            if (T* t = dynamic_cast<T*>(c)) list.items.push_back(t);
        }
        list.version = structureVersion_;
    }
    return list.items;
}

template <class T>
T* SceneManager::FindObjectOfType(bool includeInactive) const {
    for (void* item : ComponentsOfType<T>()) {
        T* t = static_cast<T*>(item);
        const SceneObject& o = t->sceneObject();
        if (o.destroyPending()) continue;
        if (!includeInactive && !o.activeInHierarchy()) continue;
        return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneManager::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (void* item : ComponentsOfType<T>()) {
        T* t = static_cast<T*>(item);
        const SceneObject& o = t->sceneObject();
        if (o.destroyPending()) continue;
        if (!includeInactive && !o.activeInHierarchy()) continue;
        out.push_back(t);
    }
    return out;
}

}  // namespace engine
