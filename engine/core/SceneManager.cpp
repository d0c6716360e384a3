#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")) {}

SceneManager::~SceneManager() {
    UnloadAll();
}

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
    tasks_.Clear();
    persistent_->objects_.clear();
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
    pendingLoad_ = name;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Error("no scene named \"" + name + "\"");
        return false;
    }
    UnloadActive();
    active_ = std::make_unique<Scene>(*this, name);
    active_->building_ = true;
    it->second(*active_);
    active_->building_ = false;
    ActivateBuilt(*active_);
    Log::Info("scene loaded: " + name);
    const auto handlers = loadedHandlers_;
    for (const auto& [id, handler] : handlers) handler(*active_);
    return true;
}

void SceneManager::ActivateBuilt(Scene& scene) {
    // Hooks may create objects; those run their own lifecycle when created.
    std::vector<SceneObject*> built;
    for (auto& o : scene.objects_) built.push_back(o.get());
    for (SceneObject* o : built) {
        const size_t n = o->components_.size();
        for (size_t i = 0; i < n; ++i) o->UpdateComponentActivity(*o->components_[i]);
    }
}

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
            if (c->awoken_ && !c->destroyed_) c->OnDestroy();
            c->destroyed_ = true;
        }
    }
    active_.reset();
}

void SceneManager::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    if (&root->scene() == persistent_.get()) return;
    Scene& from = root->scene();
    std::vector<SceneObject*> subtree{root};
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
    pendingDestroy_.push_back(object.handle());
}

void SceneManager::DestroyNow(SceneObject& object) {
    std::vector<SceneObject*> subtree{&object};
    for (size_t i = 0; i < subtree.size(); ++i) {
        for (SceneObject* child : subtree[i]->children()) subtree.push_back(child);
    }
    for (SceneObject* o : subtree) {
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
    if (SceneObject* p = object.parent()) std::erase(p->children_, &object);
    object.parent_ = nullptr;
    for (SceneObject* o : subtree) {
        Scene& s = o->scene();
        s.Take(o);  // the returned owner deletes it here
    }
}

void SceneManager::EndOfFrame() {
    auto pending = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& h : pending) {
        if (SceneObject* o = h.get()) DestroyNow(*o);
    }
    if (!pendingLoad_.empty()) {
        const std::string name = std::move(pendingLoad_);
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

std::vector<Component*> SceneManager::LiveComponents() const {
    std::vector<Component*> out;
    out.reserve(256);
    auto add = [&out](const Scene& s) {
        for (const auto& o : s.objects_) {
            for (const auto& c : o->components_) out.push_back(c.get());
        }
    };
    add(*persistent_);
    if (active_) add(*active_);
    return out;
}

void SceneManager::RunStart() {
    for (Component* c : LiveComponents()) {
        if (!c->started_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    }
}

void SceneManager::RunFixedUpdate() {
    for (Component* c : LiveComponents()) {
        if (c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
    }
}

void SceneManager::RunUpdate() {
    for (Component* c : LiveComponents()) {
        if (c->started_ && c->isActiveAndEnabled()) c->Update();
    }
}

}  // namespace engine
