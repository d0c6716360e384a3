/*
 * Counts attempts, crashes and clears per lesson and keeps the best clear time, under keys made of
 * the stage id and a field name. The Record methods ignore stages that are not lessons. Reads go
 * through checks that turn unusable stored values into 0, and the writes build on those checked
 * values.
 */
#include "game/Learning/ProgressBook.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "game/StageGame/StartSetUp.h"

namespace game {
namespace {

// A clear slower than a day is not a time worth keeping.
constexpr int kMaxClearMs = 24 * 60 * 60 * 1000;

std::string Key(const std::string& stage, const char* field) {
    return stage + "." + field;
}

}  // namespace

ProgressBook::ProgressBook(const std::string& path) : store_(path) {}

ProgressBook* ProgressBook::Current() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    return engine ? engine->GetService<ProgressBook>() : nullptr;
}

bool ProgressBook::IsLesson(const std::string& stage) {
    const auto& ids = StartSetUp::kStageIds;
    // The last id in the list is not a lesson, so the search stops before it, and reaching that
    // point means no match.
    return std::find(ids.begin(), ids.end() - 1, stage) != ids.end() - 1;
}

void ProgressBook::Increment(const std::string& key) {
    // A negative stored count restarts from 0, so -5 becomes 1; a count at INT_MAX is left alone
    // because adding one would overflow.
    const int now = std::max(0, store_.GetInt(key, 0));
    if (now < INT_MAX) store_.SetInt(key, now + 1);
}

void ProgressBook::RecordAttempt(const std::string& stage) {
    if (IsLesson(stage)) Increment(Key(stage, "attempts"));
}

void ProgressBook::RecordCrash(const std::string& stage) {
    if (IsLesson(stage)) Increment(Key(stage, "crashes"));
}

void ProgressBook::RecordClear(const std::string& stage, double seconds) {
    if (!IsLesson(stage)) return;
    // The clear and its time are one write: a stop between two writes would leave a cleared
    // lesson without its time.
    std::vector<std::pair<std::string, int>> changes;
    const int clears = std::max(0, store_.GetInt(Key(stage, "clears"), 0));
    if (clears < INT_MAX) changes.emplace_back(Key(stage, "clears"), clears + 1);
    // An unusable time drops only the time; the clear itself still counts.
    if (std::isfinite(seconds) && seconds > 0) {
        // Capping before rounding keeps the result within the range of int.
        const double capped = std::min(seconds * 1000.0, static_cast<double>(kMaxClearMs));
        const int ms = static_cast<int>(std::lround(capped));
        const int best = Get(stage).bestClearMs;
        // A best of 0 means none yet, so a time that rounds to 0 ms is not stored. For example,
        // 42.37 s becomes 42370 and replaces a best of 45000.
        if (ms > 0 && (best == 0 || ms < best)) changes.emplace_back(Key(stage, "best_ms"), ms);
    }
    store_.SetInts(changes);
}

StageProgress ProgressBook::Get(const std::string& stage) const {
    StageProgress p;
    if (!IsLesson(stage)) return p;
    auto count = [&](const char* field) { return std::max(0, store_.GetInt(Key(stage, field), 0)); };
    p.attempts = count("attempts");
    p.clears = count("clears");
    p.crashes = count("crashes");
    const int best = store_.GetInt(Key(stage, "best_ms"), 0);
    // A stored time counts only within the cap and together with at least one clear, so a stray
    // one cannot block a new best.
    p.bestClearMs = best > 0 && best <= kMaxClearMs && p.clears > 0 ? best : 0;
    return p;
}

std::string ProgressBook::SuggestedStage() const {
    // Stops before the last id, which is not a lesson.
    for (size_t i = 0; i + 1 < StartSetUp::kStageIds.size(); ++i) {
        if (Get(StartSetUp::kStageIds[i]).clears == 0) return StartSetUp::kStageIds[i];
    }
    return "";
}

}  // namespace game
