#pragma once

#include <cstddef>
#include <deque>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace game {

// The marks two points of the car (normally two tyres) leave on the ground: two lines that follow
// them, one point per frame, kept for the whole time the scene is open, replays included (after a
// replay a straight segment joins the crash position to the start).
//
// Handing the whole point list to the line every frame would make each frame slower the longer
// the scene stays open. Instead each frame touches a fixed handful of points: the new point is
// appended, or it replaces the previous end of the line where that end lies on the straight run
// from the point before it, or it is left out where the car has not moved. Both leave the drawn
// line as it was, to under a pixel. Drawing is bounded too: once a line holds kMaxPoints points
// the oldest goes as each new one comes. Curves keep about two points a second, so that is some
// twenty minutes of steady turning (and far longer with straights and stops): only the far end of
// a very old trail fades, where a player no longer looks, while the frame time stays flat.
class TrackRenderer : public engine::Component {
public:
    // A point closer than this to the straight line that replaces it is not missed: at the game's
    // zoom (about 10 pixels per world unit at 1080 lines) it is half a pixel.
    static constexpr float kStraightToleranceWorld = 0.05f;
    static constexpr size_t kMaxPoints = 3000;

    engine::LineRenderer* lineRenderer_1 = nullptr;
    engine::LineRenderer* lineRenderer_2 = nullptr;
    engine::Transform* character_1 = nullptr;
    engine::Transform* character_2 = nullptr;

    // Points of both lines appended, moved or removed during the last frame.
    size_t pointsTouchedLastFrame() const { return pointsTouched_; }

    void Start() override;
    void Update() override;

private:
    // The directions from the start of the current straight run that pass within the tolerance
    // of every point the run has replaced so far.
    struct StraightRun {
        engine::Vec2 anchor;
        engine::Vec2 reference{0, 1};
        float minOffsetRad = 0;
        float maxOffsetRad = 0;
        float endDistance = 0;

        void Restart(engine::Vec2 from, engine::Vec2 to);
        // True (and the run narrowed to keep `to` too) when the run's end may move on to `to`.
        bool Extend(engine::Vec2 to);
    };

    void AddPosition(engine::LineRenderer& line, std::deque<engine::Vec3>& positions, StraightRun& run,
                     engine::Vec3 position);

    std::deque<engine::Vec3> positions_1;
    std::deque<engine::Vec3> positions_2;
    StraightRun run_1;
    StraightRun run_2;
    size_t pointsTouched_ = 0;
};

}  // namespace game
