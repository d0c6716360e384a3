#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace engine {

// A map that forgets the entries used least recently once their total cost passes a budget.
// Values are destroyed on eviction, so a value that owns a GPU texture frees it then. The entry
// just inserted is never evicted by its own insertion: a single item larger than the whole budget
// still has to be drawn this frame. Nor is anything used since the last BeginFrame: a frame that
// needs more than the budget holds it all for that frame, instead of making again every frame what
// it evicted a moment earlier; the overshoot goes as soon as later frames need other entries.
template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
public:
    explicit LruCache(size_t budget) : budget_(budget) {}
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // The value, marked as the most recently used; null when absent.
    Value* Find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        it->second->frame = frame_;
        return &it->second->value;
    }
    bool Contains(const Key& key) const { return index_.count(key) != 0; }

    Value& Insert(const Key& key, Value value, size_t cost) {
        assert(!Contains(key) && "Insert of a key already cached");
        while (!order_.empty() && order_.back().frame < keepFrom_) {
            total_ -= order_.back().cost;
            index_.erase(order_.back().key);
            order_.pop_back();
        }
        order_.push_front(Entry{key, std::move(value), cost, frame_});
        index_.emplace(key, order_.begin());
        total_ += cost;
        Trim();
        return order_.front().value;
    }

    void Clear() {
        index_.clear();
        order_.clear();
        total_ = 0;
    }
    void SetBudget(size_t budget) {
        budget_ = budget;
        Trim();
    }
    // Entries used from here on belong to a new frame; those of earlier frames may be evicted.
    void BeginFrame() { ++frame_; }
    // For a change of screen, whose first frame comes next: from then on an insertion first
    // forgets every entry that frame has not used, so the old screen's entries make room for the
    // new one's instead of both being held at once.
    void ForgetOldOnInsert() { keepFrom_ = frame_ + 1; }
    // Forgets every entry not used since the last BeginFrame, within the budget or not: once the
    // new screen's first frame is drawn, what the old screen drew is not likely to be drawn again.
    void KeepOnlyThisFrame() {
        while (!order_.empty() && order_.back().frame != frame_) {
            total_ -= order_.back().cost;
            index_.erase(order_.back().key);
            order_.pop_back();
        }
        keepFrom_ = 0;
    }
    // Calls `visit(value)` for every entry, the most recently used first.
    template <class Visit>
    void ForEach(Visit visit) {
        for (Entry& e : order_) visit(e.value);
    }

    size_t size() const { return index_.size(); }
    size_t cost() const { return total_; }
    size_t budget() const { return budget_; }

private:
    struct Entry {
        Key key;
        Value value;
        size_t cost;
        uint64_t frame;
    };

    void Trim() {
        // In order of use: once the oldest entry belongs to this frame, all of them do. A cache
        // that is never told of frames (frame 0) evicts by the budget alone.
        while (total_ > budget_ && order_.size() > 1 && (frame_ == 0 || order_.back().frame != frame_)) {
            Entry& last = order_.back();
            total_ -= last.cost;
            index_.erase(last.key);
            order_.pop_back();
        }
    }

    size_t budget_;
    size_t total_ = 0;
    uint64_t frame_ = 0;
    uint64_t keepFrom_ = 0;  // entries last used before this frame go at the next insertion
    std::list<Entry> order_;
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace engine
