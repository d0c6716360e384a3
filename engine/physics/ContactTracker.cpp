/*
 * Counts the touching pieces of each pair and turns the counts into enter events. Begin queues a
 * pair at its first piece, End lowers the count, and TakeEnters reports queued pairs that still
 * touch. A reported pair stays known at a count of zero until that call, so pieces rebuilt in
 * between cause no second enter.
 */
#include "engine/physics/ContactTracker.h"

#include <cassert>

namespace engine {

void ContactTracker::Begin(Id a, Id b, bool trigger, Vec2 point) {
    const Key key = MakeKey(a, b);
    Pair& pair = pairs_[key];
    if (pair.touchingPieces++ == 0 && !pair.reported) {
        pair.trigger = trigger;
        pair.point = point;
        begun_.push_back(key);
    }
}

void ContactTracker::End(Id a, Id b) {
    auto it = pairs_.find(MakeKey(a, b));
    if (it == pairs_.end()) return;
    Pair& pair = it->second;
    assert(pair.touchingPieces > 0 && "a contact ended that never began");
    if (pair.touchingPieces > 0) --pair.touchingPieces;
    // A reported pair is kept until the next step: its pieces may only be being rebuilt.
    if (pair.touchingPieces == 0 && !pair.reported) pairs_.erase(it);
}

std::vector<ContactTracker::Enter> ContactTracker::TakeEnters() {
    std::vector<Enter> enters;
    for (const Key& key : begun_) {
        auto it = pairs_.find(key);
        // A pair that ended and began again before this call is queued twice; the reported flag
        // lets only the first entry through.
        if (it == pairs_.end() || it->second.touchingPieces == 0 || it->second.reported) continue;
        it->second.reported = true;
        enters.push_back({key.first, key.second, it->second.trigger, it->second.point});
    }
    begun_.clear();
    std::erase_if(pairs_, [](const auto& entry) { return entry.second.touchingPieces == 0; });
    return enters;
}

bool ContactTracker::touching(Id a, Id b) const {
    auto it = pairs_.find(MakeKey(a, b));
    return it != pairs_.end() && it->second.touchingPieces > 0;
}

}  // namespace engine
