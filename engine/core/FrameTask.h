#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class SceneObject;

// What a frame task waits for: `co_await WaitSeconds{1}`, `co_await NextFrame{}`,
// `co_await Until{[&] { return done; }}` or `co_await Until::Done(request)`.
struct WaitSeconds {
    double seconds;
};
struct NextFrame {};
struct Until {
    std::function<bool()> condition;
    // Anything with isDone(): a data request, say. The request is kept alive by the wait.
    template <class R>
    static Until Done(std::shared_ptr<R> request) {
        return Until{[request] { return request->isDone(); }};
    }
};

// A routine that runs across frames (a C++20 coroutine). It does nothing until a scheduler
// starts it; then it runs at once up to its first wait.
class FrameTask {
public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame, Until };
        Wait wait = Wait::None;
        double resumeAtSec = 0;
        uint64_t resumeFrame = 0;
        std::function<bool()> until;

        FrameTask get_return_object() {
            return FrameTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(Until u);
    };
    using Handle = std::coroutine_handle<promise_type>;

    FrameTask() = default;
    explicit FrameTask(Handle h) : handle_(h) {}
    FrameTask(FrameTask&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    FrameTask& operator=(FrameTask&& o) noexcept;
    FrameTask(const FrameTask&) = delete;
    ~FrameTask();

    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

struct TaskHandle {
    uint64_t id = 0;
    bool valid() const { return id != 0; }
};

// Runs frame tasks once per frame, in the order they were started. A task belongs to a scene
// object and is ended (never resumed again) when that object is deactivated or destroyed.
class TaskScheduler {
public:
    TaskScheduler() = default;
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    TaskHandle Start(FrameTask task, SceneObject* owner);
    void Stop(TaskHandle handle);
    void StopOwnedBy(const SceneObject* owner);
    bool IsRunning(TaskHandle handle) const;
    void RunFrame();
    void Clear();
    size_t count() const { return tasks_.size(); }

private:
    struct Entry {
        FrameTask::Handle handle;
        const SceneObject* owner = nullptr;
        std::weak_ptr<void> ownerToken;
        bool hasOwner = false;
        bool running = false;
        bool stopRequested = false;
    };
    // Resumes one task; true when it is finished or was stopped while it ran.
    bool Resume(uint64_t id);
    void Destroy(uint64_t id);
    bool Ready(const Entry& e) const;

    uint64_t nextId_ = 1;
    std::unordered_map<uint64_t, Entry> tasks_;
    std::vector<uint64_t> order_;
};

}  // namespace engine
