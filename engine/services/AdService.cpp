#include "engine/services/AdService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

AdService* AdService::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetService<AdService>() : nullptr;
}

void LoggingAdService::Initialize(InitCallback onComplete) {
    ++initializeCalls_;
    Log::Info("ads: initialise");
    InitStatus status;
    if (onComplete) onComplete(&status);
}

void LoggingAdService::SetRaiseEventsOnMainThread(bool onMainThread) {
    Log::Info(std::string("ads: events on main thread = ") + (onMainThread ? "true" : "false"));
}

}  // namespace engine
