/*
 * Runs coroutines as tasks that are stepped from the frame loop. Each co_await records in the
 * promise what the task waits for; RunFrame checks that against the clock, the frame count or a
 * condition and resumes the ready tasks in the order they were started. Start runs the first step
 * itself. The scheduler owns the coroutines handed to it and destroys one when it finishes, is
 * stopped or has lost its owner.
 */
#include "engine/core/FrameTask.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// A double sum of frame times lands a hair below a whole second; a wait of 1 s at 60 fps must
// still end on frame 60, not 61.
constexpr double kWaitEpsilonSec = 1e-6;
}  // namespace

// Rethrows only to learn the exception's type. Returning normally sends the coroutine on to its
// final suspend point, so a task that throws ends like one that finished and the frame loop goes
// on.
void FrameTask::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("frame task failed: ") + e.what());
    } catch (...) {
        Log::Error("frame task failed");
    }
}

std::suspend_always FrameTask::promise_type::await_transform(WaitSeconds w) {
    wait = Wait::Seconds;
    resumeAtSec = Time::timeAsDouble() + w.seconds;
    return {};
}

std::suspend_always FrameTask::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    // The frame number ends the wait, not the next pass: a task started in frame 10 before
    // RunFrame waits for frame 11, so it is not stepped twice in one frame.
    resumeFrame = Time::frameCount() + 1;
    return {};
}

std::suspend_always FrameTask::promise_type::await_transform(Until u) {
    wait = Wait::Until;
    until = std::move(u.condition);
    return {};
}

FrameTask& FrameTask::operator=(FrameTask&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        // Emptying the other task leaves one owner, so the coroutine is destroyed once.
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

FrameTask::~FrameTask() {
    if (handle_) handle_.destroy();
}

TaskScheduler::~TaskScheduler() {
    Clear();
}

void TaskScheduler::Clear() {
    for (auto& [id, e] : tasks_) {
        if (!e.running && e.handle) e.handle.destroy();
    }
    tasks_.clear();
    order_.clear();
}

TaskHandle TaskScheduler::Start(FrameTask task, SceneObject* owner) {
    if (!task.valid()) return {};
    const uint64_t id = nextId_++;
    Entry e;
    e.handle = task.Release();
    e.owner = owner;
    if (owner) {
        e.ownerToken = owner->token();
        e.hasOwner = true;
    }
    tasks_.emplace(id, std::move(e));
    order_.push_back(id);
    // The first step runs at once, up to the first wait.
    if (Resume(id)) {
        Destroy(id);
        // A task that finished in its first step has nothing left to stop, so the caller gets an
        // empty handle.
        return {};
    }
    return {id};
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
    return tasks_.count(handle.id) != 0;
}

void TaskScheduler::Stop(TaskHandle handle) {
    auto it = tasks_.find(handle.id);
    if (it == tasks_.end()) return;
    // A coroutine must not be destroyed while it is executing; Resume reports the request to its
    // caller once the step is over.
    if (it->second.running) {
        // A task that stops itself (say, by hiding its own object) ends at its next wait.
        it->second.stopRequested = true;
        return;
    }
    Destroy(handle.id);
}

void TaskScheduler::StopOwnedBy(const SceneObject* owner) {
    // The ids are collected first because Stop may erase entries from the map, which would break
    // the walk over it.
    std::vector<uint64_t> ids;
    for (auto& [id, e] : tasks_) {
        if (e.owner == owner) ids.push_back(id);
    }
    for (uint64_t id : ids) Stop({id});
}

void TaskScheduler::Destroy(uint64_t id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    if (it->second.handle) it->second.handle.destroy();
    tasks_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
}

bool TaskScheduler::Ready(const Entry& e) const {
    const auto& p = e.handle.promise();
    switch (p.wait) {
        case FrameTask::promise_type::Wait::None:
            return true;
        case FrameTask::promise_type::Wait::Seconds:
            return Time::timeAsDouble() + kWaitEpsilonSec >= p.resumeAtSec;
        case FrameTask::promise_type::Wait::Frame:
            return Time::frameCount() >= p.resumeFrame;
        case FrameTask::promise_type::Wait::Until:
            // A missing condition counts as met, so the task does not wait for ever.
            return !p.until || p.until();
    }
    return true;
}

// Runs one step, up to the next wait or the end. True tells the caller to destroy the task,
// because it has finished or was asked to stop during the step.
bool TaskScheduler::Resume(uint64_t id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return false;
    FrameTask::Handle h = it->second.handle;
    it->second.running = true;
    h.promise().wait = FrameTask::promise_type::Wait::None;
    h.resume();
    it = tasks_.find(id);  // the map may have grown while the task ran
    it->second.running = false;
    return h.done() || it->second.stopRequested;
}

void TaskScheduler::RunFrame() {
    // Tasks started during this pass have already run their first step.
    const std::vector<uint64_t> snapshot = order_;
    for (uint64_t id : snapshot) {
        auto it = tasks_.find(id);
        // A task resumed earlier in this pass may have stopped this one.
        if (it == tasks_.end()) continue;
        Entry& e = it->second;
        // A task without an owner has an empty token, which also reads as expired; hasOwner tells
        // the two cases apart.
        if (e.hasOwner && e.ownerToken.expired()) {
            Destroy(id);
            continue;
        }
        if (!Ready(e)) continue;
        if (Resume(id)) Destroy(id);
    }
}

}  // namespace engine
