#pragma once

#include <cassert>
#include <typeindex>
#include <unordered_map>

#include "engine/core/MainLoop.h"
#include "engine/core/SceneManager.h"

namespace engine {

// The running engine: scenes, the frame loop and the modules' services (physics world, mixer,
// input, screen, ...). One exists at a time; modules reach it through Current().
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current() {
        assert(current_ && "no engine is running");
        return *current_;
    }
    static Engine* TryCurrent() { return current_; }

    SceneManager& scenes() { return scenes_; }
    MainLoop& loop() { return loop_; }

    // Modules register their service objects here; the engine does not own them.
    template <class T>
    void SetService(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* GetService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    static inline Engine* current_ = nullptr;
    SceneManager scenes_;
    MainLoop loop_;
    std::unordered_map<std::type_index, void*> services_;
};

}  // namespace engine
