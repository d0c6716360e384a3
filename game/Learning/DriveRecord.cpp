/*
 * Thins, interpolates and archives recorded drives. Add is fed once per fixed step and decides
 * itself which samples to keep; At rebuilds a pose for any moment from what was kept and relies on
 * the samples being in time order. DriveArchive then shares finished records as const, by stage
 * and as the latest.
 */
#include "game/Learning/DriveRecord.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace game {

void DriveRecord::Add(const DriveSample& sample) {
    // The counter moves on for skipped steps too; with a stride of 2, steps 0, 2 and 4 are kept.
    const bool keep = stepsSeen_++ % static_cast<uint64_t>(stride) == 0;
    if (!keep) return;
    if (samples.size() >= kMaxSamples) {
        // Thin out: keep every other sample (the first stays), and keep half as many from now on.
        size_t out = 0;
        for (size_t i = 0; i < samples.size(); i += 2) samples[out++] = samples[i];
        samples.resize(out);
        stride *= 2;
        // The sample being added counts as step 0 of the new stride, so the next one kept comes a
        // full stride later.
        stepsSeen_ = 1;
    }
    if (samples.capacity() == 0) samples.reserve(4096);
    samples.push_back(sample);
}

DriveSample DriveRecord::At(float timeSec) const {
    if (samples.empty()) return {};
    if (timeSec <= samples.front().timeSec) return samples.front();
    if (timeSec >= samples.back().timeSec) return samples.back();
    // The two returns above guarantee a sample on each side, so stepping back from the result is
    // valid.
    auto it = std::upper_bound(samples.begin(), samples.end(), timeSec,
                               [](float t, const DriveSample& s) { return t < s.timeSec; });
    const DriveSample& b = *it;
    const DriveSample& a = *(it - 1);
    const float span = b.timeSec - a.timeSec;
    const float f = span > 0 ? (timeSec - a.timeSec) / span : 0;
    // Starting from the earlier sample keeps its gear, which cannot be blended.
    DriveSample s = a;
    s.timeSec = timeSec;
    s.position = a.position + (b.position - a.position) * f;
    // Headings are unwrapped by the recorder, so a plain blend never turns the long way round.
    s.headingDeg = a.headingDeg + (b.headingDeg - a.headingDeg) * f;
    s.speed = a.speed + (b.speed - a.speed) * f;
    s.handleAngle = a.handleAngle + (b.handleAngle - a.handleAngle) * f;
    return s;
}

DriveArchive* DriveArchive::Current() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    return engine ? engine->GetService<DriveArchive>() : nullptr;
}

void DriveArchive::Store(std::shared_ptr<const DriveRecord> record) {
    if (!record) return;
    // The map must take its copy first, since the move below empties the pointer.
    last_[record->stage] = record;
    latest_ = std::move(record);
}

std::shared_ptr<const DriveRecord> DriveArchive::LastOf(const std::string& stage) const {
    auto it = last_.find(stage);
    return it == last_.end() ? nullptr : it->second;
}

}  // namespace game
