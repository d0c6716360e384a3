#pragma once

#include <functional>
#include <string>

namespace engine {

// The ad SDK as the game sees it. Start-up only so far: initialisation and main-thread delivery.
class AdService {
public:
    struct InitStatus {
        bool ready = true;
    };
    using InitCallback = std::function<void(const InitStatus*)>;

    virtual ~AdService() = default;
    // Harmless when called again; the callback runs on the main thread.
    virtual void Initialize(InitCallback onComplete) = 0;
    virtual void SetRaiseEventsOnMainThread(bool onMainThread) = 0;
    virtual int initializeCalls() const = 0;

    static AdService* Current();
};

// Stand-in until house ads are served: answers at once and logs what was asked.
class LoggingAdService : public AdService {
public:
    void Initialize(InitCallback onComplete) override;
    void SetRaiseEventsOnMainThread(bool onMainThread) override;
    int initializeCalls() const override { return initializeCalls_; }

private:
    int initializeCalls_ = 0;
};

}  // namespace engine
