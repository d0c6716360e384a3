#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

// Turns the physics engine's piece-by-piece contact reports into one enter event per pair of
// colliders. A collider may be made of several pieces (a concave outline is split), and its pieces
// are rebuilt whenever its shape or scale changes; neither may make a pair that keeps touching
// report a second enter. Colliders are named by ids that the world hands out for each stretch of
// simulation, so a collider that is switched off and on again comes back as a new id and reports
// its touches afresh.
class ContactTracker {
public:
    using Id = uint64_t;

    struct Enter {
        Id a = 0;
        Id b = 0;
        bool trigger = false;
        Vec2 point;
    };

    // One piece of a and one piece of b started or stopped touching. These may come at any time:
    // during a step, or while a piece is destroyed between steps.
    void Begin(Id a, Id b, bool trigger, Vec2 point);
    void End(Id a, Id b);

    // Called once after each step: the pairs touching now that were not touching at the previous
    // call, in the order they began. Trigger flag and point are those of the pair's first new piece.
    std::vector<Enter> TakeEnters();

    bool touching(Id a, Id b) const;
    // Pairs still remembered; stays small because pairs that stopped touching are forgotten.
    size_t pairCount() const { return pairs_.size(); }

private:
    using Key = std::pair<Id, Id>;
    static Key MakeKey(Id a, Id b) { return a < b ? Key{a, b} : Key{b, a}; }

    struct Pair {
        int touchingPieces = 0;
        bool reported = false;
        bool trigger = false;
        Vec2 point;
    };
    std::map<Key, Pair> pairs_;
    std::vector<Key> begun_;
};

}  // namespace engine
