/*
 * Thins the trail as it is recorded: Update passes each tracked position to AddPosition, which
 * drops the point, moves the last one onto it, or appends it. The deque and the line renderer hold
 * the same points in the same order, so a change to one needs the same change to the other.
 * StraightRun decides between moving and appending. It keeps a wedge of directions seen from its
 * anchor, which Extend narrows with each point it accepts and Restart opens afresh.
 */
#include "game/StageGame/CarMotion/TrackRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

namespace game {
namespace {

float Cross(engine::Vec2 a, engine::Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Half the opening of the directions from a point `distance` away that pass within the tolerance.
float HalfOpening(float distance) {
    // At distance 1 this is asin(0.05), about 0.05 rad to each side. The cap at 1 keeps the
    // argument within asin's domain for distances under the tolerance, where the result would be
    // NaN.
    return std::asin(std::min(1.0f, TrackRenderer::kStraightToleranceWorld / distance));
}

}  // namespace

// The two points must differ, since the direction is divided by its length. AddPosition sees to
// that by returning early for moves within the tolerance.
void TrackRenderer::StraightRun::Restart(engine::Vec2 from, engine::Vec2 to) {
    anchor = from;
    const engine::Vec2 d = to - from;
    endDistance = d.Length();
    reference = d / endDistance;
    const float half = HalfOpening(endDistance);
    minOffsetRad = -half;
    maxOffsetRad = half;
}

bool TrackRenderer::StraightRun::Extend(engine::Vec2 to) {
    const engine::Vec2 d = to - anchor;
    const float distance = d.Length();
    // Only onwards: a point that turns back would leave the old end uncovered.
    if (distance < endDistance) return false;
    const float offset = std::atan2(Cross(reference, d), engine::Vec2::Dot(reference, d));
    if (offset < minOffsetRad || offset > maxOffsetRad) return false;
    const float half = HalfOpening(distance);
    // The wedge becomes the overlap of the old one and the new point's own. From -0.05..0.05, a
    // point at distance 2 and offset 0.04 (half about 0.025) leaves 0.015..0.05.
    minOffsetRad = std::max(minOffsetRad, offset - half);
    maxOffsetRad = std::min(maxOffsetRad, offset + half);
    endDistance = distance;
    return true;
}

void TrackRenderer::Start() {
    if (lineRenderer_1) {
        lineRenderer_1->SetPositionCount(0);
        lineRenderer_1->sortingOrder = 10;
    }
    if (lineRenderer_2) lineRenderer_2->SetPositionCount(0);
}

void TrackRenderer::Update() {
    pointsTouched_ = 0;
    if (lineRenderer_1 && character_1)
        AddPosition(*lineRenderer_1, positions_1, run_1, character_1->position());
    if (lineRenderer_2 && character_2)
        AddPosition(*lineRenderer_2, positions_2, run_2, character_2->position());
}

void TrackRenderer::AddPosition(engine::LineRenderer& line, std::deque<engine::Vec3>& positions,
                                StraightRun& run, engine::Vec3 position) {
    const engine::Vec2 p = position.xy();
    if (!positions.empty()) {
        const engine::Vec2 end = positions.back().xy();
        // The car stands still: the point would repeat the end of the line.
        if ((p - end).Length() <= kStraightToleranceWorld) return;
        // A lone first point must stay as the anchor, so only a line of two or more may have its
        // end moved.
        if (positions.size() >= 2 && run.Extend(p)) {
            positions.back() = position;
            line.SetPosition(line.positionCount() - 1, position);
            ++pointsTouched_;
            return;
        }
        run.Restart(end, p);
    }
    positions.push_back(position);
    line.AppendPosition(position);
    ++pointsTouched_;
    if (positions.size() > kMaxPoints) {
        positions.pop_front();
        line.RemoveFront(1);
        ++pointsTouched_;
    }
}

}  // namespace game
