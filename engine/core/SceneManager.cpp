/*
 * Builds, swaps and tears down scenes and calls the lifecycle hooks of their components. One
 * active scene is replaced on each load, while a second, persistent scene keeps its objects across
 * loads. Destroy and LoadScene only record a request; EndOfFrame carries them out, destroys first.
 * The lists of components to walk are cached and rebuilt when structureVersion_ no longer matches
 * the version they were made for.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")) {}

SceneManager::~SceneManager() {
    UnloadAll();
}

// Drops the queued requests, then unloads the active scene before the persistent one, so
// persistent objects still exist while the active scene's OnDisable and OnDestroy hooks run.
void SceneManager::UnloadAll() {
    pendingLoad_.clear();
    pendingDestroy_.clear();
    UnloadActive();
    for (auto& o : persistent_->objects_) {
        for (auto& c : o->components_) {
            if (c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                c->OnDisable();
            }
            if (c->awoken_ && !c->destroyed_) c->OnDestroy();
            c->destroyed_ = true;
        }
    }
    // Tasks end while the persistent objects still exist, since a task may refer to them.
    tasks_.Clear();
    persistent_->objects_.clear();
    OnStructureChanged();
}

void SceneManager::Register(const std::string& name, Builder builder) {
    builders_[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) const {
    return builders_.count(name) != 0;
}

std::vector<std::string> SceneManager::sceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, b] : builders_) names.push_back(name);
    return names;
}

void SceneManager::LoadScene(const std::string& name) {
    // Only the last name asked for before the end of the frame is loaded; an empty name means no
    // request.
    pendingLoad_ = name;
}

bool SceneManager::LoadSceneNow(const std::string& requested) {
    // A scene whose data has not arrived yet is reached through the one the gate names instead.
    const std::string name = loadGate_ ? loadGate_(requested) : requested;
    // The name is looked up before anything is unloaded, so an unknown scene leaves the current
    // one running.
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Error("no scene named \"" + name + "\"");
        return false;
    }
    UnloadActive();
    active_ = std::make_unique<Scene>(*this, name);
    OnStructureChanged();
    active_->building_ = true;
    it->second(*active_);
    active_->building_ = false;
    ActivateBuilt(*active_);
    Log::Info("scene loaded: " + name);
    // Copied so that a handler may add or remove handlers while they run.
    const auto handlers = loadedHandlers_;
    for (const auto& [id, handler] : handlers) handler(*active_);
    return true;
}

void SceneManager::ActivateBuilt(Scene& scene) {
    // Hooks may create objects; those run their own lifecycle when created.
    std::vector<SceneObject*> built;
    // Collected first, because a hook that creates an object can reallocate objects_ during the
    // walk.
    for (auto& o : scene.objects_) built.push_back(o.get());
    for (SceneObject* o : built) {
        // The count is fixed and access is by index, as a hook may add components and reallocate
        // the vector. Components added that way are not visited here.
        const size_t n = o->components_.size();
        for (size_t i = 0; i < n; ++i) o->UpdateComponentActivity(*o->components_[i]);
    }
}

// Works in separate passes: mark all objects and stop their tasks, disable all components, then
// call OnDestroy. A hook can thus still reach any other object of the scene, and none is freed
// until the last pass is over.
void SceneManager::UnloadActive() {
    if (!active_) return;
    for (auto& o : active_->objects_) {
        o->destroyPending_ = true;
        tasks_.StopOwnedBy(o.get());
    }
    for (auto& o : active_->objects_) {
        for (auto& c : o->components_) {
            if (c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                c->OnDisable();
            }
        }
    }
    for (auto& o : active_->objects_) {
        for (auto& c : o->components_) {
            // A component that never awoke gets no OnDestroy, but is still marked as destroyed.
            if (c->awoken_ && !c->destroyed_) c->OnDestroy();
            c->destroyed_ = true;
        }
    }
    active_.reset();
    OnStructureChanged();
}

// Moves the whole tree that the object belongs to, starting from its root, so parents and children
// stay in the same scene.
void SceneManager::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    if (&root->scene() == persistent_.get()) return;
    Scene& from = root->scene();
    std::vector<SceneObject*> subtree{root};
    // The list grows while it is walked, hence the index. A root A with children B and C, and D
    // under B, gives A, B, C, D.
    for (size_t i = 0; i < subtree.size(); ++i) {
        for (SceneObject* child : subtree[i]->children()) subtree.push_back(child);
    }
    for (SceneObject* o : subtree) {
        if (auto owned = from.Take(o)) persistent_->Adopt(std::move(owned));
    }
}

int SceneManager::AddSceneLoadedHandler(LoadedHandler handler) {
    const int id = nextHandlerId_++;
    loadedHandlers_.emplace_back(id, std::move(handler));
    return id;
}

void SceneManager::RemoveSceneLoadedHandler(int id) {
    std::erase_if(loadedHandlers_, [id](const auto& h) { return h.first == id; });
}

void SceneManager::Destroy(SceneObject& object) {
    if (object.destroyPending_) return;
    // Kept as a checked handle because the object may be gone by the end of the frame. An object
    // queued twice is destroyed once, as its second handle is then empty.
    pendingDestroy_.push_back(object.handle());
}

// Runs the hooks for the object and all its descendants before freeing any of them, with every
// OnDisable ahead of the first OnDestroy.
void SceneManager::DestroyNow(SceneObject& object) {
    std::vector<SceneObject*> subtree{&object};
    for (size_t i = 0; i < subtree.size(); ++i) {
        for (SceneObject* child : subtree[i]->children()) subtree.push_back(child);
    }
    for (SceneObject* o : subtree) {
        // Set before this object's hooks run, so a Destroy call they make on it returns at once.
        o->destroyPending_ = true;
        tasks_.StopOwnedBy(o);
        for (auto& c : o->components_) {
            if (c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                c->OnDisable();
            }
        }
    }
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) {
            if (c->awoken_ && !c->destroyed_) c->OnDestroy();
            c->destroyed_ = true;
        }
    }
    // Unlinks the top object so that its surviving parent keeps no pointer to freed memory.
    if (SceneObject* p = object.parent()) std::erase(p->children_, &object);
    object.parent_ = nullptr;
    ++SceneObject::activityEpoch_;
    for (SceneObject* o : subtree) {
        Scene& s = o->scene();
        s.Take(o);  // the returned owner deletes it here
    }
}

void SceneManager::EndOfFrame() {
    // Moved to a local list, so a Destroy made by a hook during this loop waits for the next
    // frame.
    auto pending = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& h : pending) {
        // Empty when the object already went, for example along with a parent queued earlier.
        if (SceneObject* o = h.get()) DestroyNow(*o);
    }
    if (!pendingLoad_.empty()) {
        const std::string name = std::move(pendingLoad_);
        // A moved-from string has no guaranteed content. Clearing it before the load also lets a
        // LoadScene call made during the load stand for the next frame.
        pendingLoad_.clear();
        LoadSceneNow(name);
    }
}

std::vector<SceneObject*> SceneManager::AllObjects() const {
    std::vector<SceneObject*> out;
    for (auto& o : persistent_->objects_) out.push_back(o.get());
    if (active_) {
        for (auto& o : active_->objects_) out.push_back(o.get());
    }
    return out;
}

// A path starts at a root and tries the active scene first. A plain name matches at any depth, and
// persistent objects are tried first.
SceneObject* SceneManager::FindObject(std::string_view pathOrName) const {
    if (pathOrName.find('/') != std::string_view::npos) {
        if (active_) {
            if (SceneObject* o = active_->Find(pathOrName)) return o;
        }
        return persistent_->Find(pathOrName);
    }
    for (SceneObject* o : AllObjects()) {
        if (o->name() == pathOrName && !o->destroyPending()) return o;
    }
    return nullptr;
}

const std::vector<Component*>& SceneManager::LiveComponents() const {
    if (liveVersion_ == structureVersion_) return live_;
    live_.clear();
    auto add = [this](const Scene& s) {
        for (const auto& o : s.objects_) {
            for (const auto& c : o->components_) live_.push_back(c.get());
        }
    };
    add(*persistent_);
    if (active_) add(*active_);
    liveVersion_ = structureVersion_;
    return live_;
}

const std::vector<Component*>& SceneManager::WalkList() {
    // A copy, because a hook that changes the structure can cause live_ to be rebuilt in mid-walk.
    // The pointers hold only while no component is deleted, which Destroy respects by waiting for
    // EndOfFrame.
    walk_ = LiveComponents();
    return walk_;
}

// Keeps a list of components still to start, so a frame with none returns early. Inactive ones
// stay listed and are tried again on each call.
void SceneManager::RunStart() {
    if (unstartedVersion_ != structureVersion_) {
        unstarted_.clear();
        for (Component* c : LiveComponents()) {
            if (!c->started_) unstarted_.push_back(c);
        }
        unstartedVersion_ = structureVersion_;
    }
    if (unstarted_.empty()) return;
    walk_ = unstarted_;
    for (Component* c : walk_) {
        if (!c->started_ && c->isActiveAndEnabled()) {
            // Set before the call, so a nested RunStart cannot start the component twice.
            c->started_ = true;
            c->Start();
        }
    }
    // A Start that changed the structure leaves the list to be built again on the next call.
    if (unstartedVersion_ == structureVersion_)
        std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
}

void SceneManager::RunFixedUpdate() {
    for (Component* c : WalkList()) {
        if (c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
    }
}

void SceneManager::RunUpdate() {
    for (Component* c : WalkList()) {
        // Checked at each component's turn, so one disabled earlier in the same pass is skipped.
        if (c->started_ && c->isActiveAndEnabled()) c->Update();
    }
}

}  // namespace engine
