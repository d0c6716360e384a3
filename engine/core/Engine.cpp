/*
 * Sets up and tears down the single running engine, unloading its scenes while TryCurrent can
 * still reach it.
 */
#include "engine/core/Engine.h"

#include "engine/core/Time.h"

namespace engine {

Engine::Engine() : loop_(scenes_) {
    assert(!current_ && "only one engine may run at a time");
    current_ = this;
    Time::Reset();
}

Engine::~Engine() {
    scenes_.UnloadAll();
    if (current_ == this) current_ = nullptr;
}

}  // namespace engine
