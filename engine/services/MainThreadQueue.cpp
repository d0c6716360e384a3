/*
 * Keeps posted callbacks in an unsorted vector and runs them from a hook on the main loop's input
 * phase. Post and PostFor only append; Pump moves what is due into a local list, sorts that and
 * calls each entry in turn.
 */
#include "engine/services/MainThreadQueue.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

MainThreadQueue::MainThreadQueue(Engine& engine) : engine_(engine) {
    hookId_ = engine_.loop().AddHook(MainLoop::Phase::Input, [this] { Pump(); });
}

MainThreadQueue::~MainThreadQueue() {
    engine_.loop().RemoveHook(hookId_);
}

void MainThreadQueue::Post(double delaySec, std::function<void()> answer) {
    const double due = Time::timeAsDouble() + std::max(0.0, delaySec);
    entries_.push_back({due, nextOrder_++, std::move(answer), {}, false});
}

void MainThreadQueue::PostFor(std::weak_ptr<void> owner, double delaySec, std::function<void()> answer) {
    const double due = Time::timeAsDouble() + std::max(0.0, delaySec);
    entries_.push_back({due, nextOrder_++, std::move(answer), std::move(owner), true});
}

void MainThreadQueue::Pump() {
    // The slack lets an entry run this frame when rounding alone puts its due time just past the
    // clock.
    const double now = Time::timeAsDouble() + 1e-9;
    // Take the due entries out first: an answer may post new ones.
    std::vector<Entry> due;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->dueSec <= now) {
            due.push_back(std::move(*it));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.dueSec != b.dueSec ? a.dueSec < b.dueSec : a.order < b.order;
    });
    for (Entry& e : due) {
        // An empty weak_ptr also counts as expired, so the owned flag is what keeps entries from
        // Post alive.
        if (e.owned && e.owner.expired()) {
            ++dropped_;
            continue;
        }
        ++delivered_;
        e.answer();
    }
}

}  // namespace engine
