#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Engine;

// Service answers wait here and are delivered on the main thread, between frames (the input
// phase of the frame at or after their due time on the game clock), in due order and, for one
// due time, in the order they were posted. An answer tied to an owner is dropped when the owner
// has gone by then.
class MainThreadQueue {
public:
    explicit MainThreadQueue(Engine& engine);
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Due `delaySec` of game time from now; 0 means the next frame, never during this call.
    void Post(double delaySec, std::function<void()> answer);
    // The same, dropped when `owner` has expired by its due time.
    void PostFor(std::weak_ptr<void> owner, double delaySec, std::function<void()> answer);
    // Runs every due answer; the main loop calls it each frame.
    void Pump();
    size_t pending() const { return entries_.size(); }
    uint64_t delivered() const { return delivered_; }
    uint64_t dropped() const { return dropped_; }

private:
    struct Entry {
        double dueSec;
        uint64_t order;
        std::function<void()> answer;
        std::weak_ptr<void> owner;
        bool owned;
    };
    Engine& engine_;
    int hookId_ = 0;
    uint64_t nextOrder_ = 0;
    std::vector<Entry> entries_;
    uint64_t delivered_ = 0;
    uint64_t dropped_ = 0;
};

}  // namespace engine
