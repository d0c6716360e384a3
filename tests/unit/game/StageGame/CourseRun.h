/*
 * Steps a simulated car through a course frame by frame, measuring its gap to the obstacles and
 * applying the target rules as it goes, and can draw the outcome as SVG. The polygon functions
 * come first because the drive builds on them: contact decides crashes and areas, the gap feeds
 * the closest-approach record, and containment decides hold boxes. DriveCourse gathers everything
 * it sees into a RunResult, which WriteSvg reads back together with the same course. Positions are
 * in course units with y pointing up, and the car's position is its rear axle, not its middle.
 */
#pragma once

// Test helpers for the course files: convex-polygon contact and clearance, and a headless run of
// a course by the autopilot with the game's own rules for areas, hold boxes and the countdown.

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "game/StageGame/Autopilot/AutopilotController.h"
#include "game/StageGame/Autopilot/CarKinematics.h"
#include "game/StageGame/Course.h"

namespace coursetest {

using engine::Vec2;

// The stages with a lesson to clear, named as their files are; free_parking is absent because it
// has no targets.
inline const char* const kLessons[] = {"1_1", "1_2", "2_1", "2_2", "2_3", "2_4",
                                       "3_1", "3_2", "3_3", "3_4", "3_5", "3_6"};

// DS_SOURCE_DIR comes from the build, so the path does not depend on the directory the tests are
// started in. Stage "2_3" gives data/courses/2_3.json below it.
inline std::string CoursePath(const std::string& stage) {
    return std::string(DS_SOURCE_DIR) + "/data/courses/" + stage + ".json";
}

// A file that cannot be opened gives an empty string and no exception, so callers have to check
// for empty text themselves. Binary mode keeps the bytes as they are on disk.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The z part of the 3D cross product: positive when b lies counter-clockwise of a. (1, 0) and (0,
// 1) give 1; parallel vectors give 0.
inline float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Separating-axis test for two convex polygons; touching edges count as contact.
template <typename A, typename B>
bool Overlaps(const A& a, const B& b) {
    // Looks for a gap along the normals of p's edges only, which is why the caller has to ask a
    // second time with the polygons swapped.
    auto separated = [](const auto& p, const auto& q) {
        for (size_t i = 0; i < p.size(); ++i) {
            const Vec2 e = p[(i + 1) % p.size()] - p[i];
            // The normal is left unscaled: its length stretches both projections alike, so the
            // comparison below comes out the same.
            const Vec2 axis{-e.y, e.x};
            float pMin = INFINITY, pMax = -INFINITY, qMin = INFINITY, qMax = -INFINITY;
            for (const Vec2& v : p) {
                const float d = Vec2::Dot(v, axis);
                pMin = std::min(pMin, d);
                pMax = std::max(pMax, d);
            }
            for (const Vec2& v : q) {
                const float d = Vec2::Dot(v, axis);
                qMin = std::min(qMin, d);
                qMax = std::max(qMax, d);
            }
            // Strictly less, so shared edges are no gap: spans 0 to 1 and 1 to 2 compare 1 < 1 and
            // stay in contact.
            if (pMax < qMin || qMax < pMin) return true;
        }
        return false;
    };
    // One separating axis from either polygon proves them apart; contact needs both searches to
    // fail.
    return !separated(a, b) && !separated(b, a);
}

// Projects p onto the line through a and b, then clamps to the segment's ends. With a = (0, 0), b
// = (2, 0) and p = (5, 4), t is 10 / 4 = 2.5, clamped to 1, so the nearest point is (2, 0) and the
// distance 5. The ends must differ, as t divides by the squared length.
inline float PointSegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t = std::clamp(Vec2::Dot(p - a, ab) / ab.SqrLength(), 0.0f, 1.0f);
    return (a + ab * t - p).Length();
}

// Gap between two convex polygons; 0 when they touch or overlap.
template <typename A, typename B>
float Distance(const A& a, const B& b) {
    // Has to come first: a polygon lying wholly inside another still has a positive distance from
    // its corners to the other's edges.
    if (Overlaps(a, b)) return 0.0f;
    float best = INFINITY;
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j) {
            // Between separate convex polygons the shortest gap always has a corner at one end, so
            // corners against edges in both directions are enough.
            best = std::min(best, PointSegmentDistance(a[i], b[j], b[(j + 1) % b.size()]));
            best = std::min(best, PointSegmentDistance(b[j], a[i], a[(i + 1) % a.size()]));
        }
    return best;
}

// The hold box's test: every vertex of the car inside the box's upright bounds, edges included.
inline bool WhollyInside(const std::array<Vec2, 8>& car, const game::CourseRect& box) {
    const auto bounds = box.UprightBounds();
    return std::all_of(car.begin(), car.end(), [&](Vec2 v) {
        return v.x >= bounds[0].x && v.x <= bounds[1].x && v.y >= bounds[0].y && v.y <= bounds[1].y;
    });
}

inline std::string Describe(const game::CourseObstacle& o) {
    std::ostringstream ss;
    ss << game::Course::KindName(o.kind) << " at (" << o.rect.pos.x << ", " << o.rect.pos.y << ")";
    return ss.str();
}

// At most one of cleared and crashed is true. Both stay false when time runs out or when a course
// with no final target ends with its path.
struct RunResult {
    bool cleared = false;
    bool crashed = false;
    // Also true from the start when the course has no first target; firstReachedSec then stays -1.
    bool firstReached = false;
    float timeSec = 0;
    float firstReachedSec = -1;
    // Stays infinite if no obstacle ever came near enough to be measured, and is 0 after a crash.
    float minClearance = INFINITY;
    std::string closest;  // the obstacle that came nearest
    float closestAtSec = 0;
    std::string crashInto;
    std::vector<std::string> faults;    // broken rules of the stage flow
    std::vector<game::CarState> trace;  // a few states a second, for drawings
    std::vector<size_t> holdFrames;     // trace indices at the end of each hold
};

// Drives `course` with its stored path at 60 frames a second until the final target is reached,
// an obstacle is touched, or `limitSec` has passed. Areas are reached when the car first
// overlaps them; a hold box when the car has stood wholly inside it through the 3-second
// countdown and the gear is in P. The final target is live only after the first is reached.
inline RunResult DriveCourse(const game::Course& course, float limitSec = 180.0f) {
    constexpr float dt = 1.0f / 60;
    RunResult r;
    game::CarState car;
    game::AutopilotController pilot(course.autopilot);
    // Without a first target nothing has to unlock the final one, so it counts from the first
    // frame.
    bool finalLive = course.firstTarget.kind == game::TargetKind::None;
    r.firstReached = finalLive;
    bool countDownNow = false;
    float countdownSec = 0;
    bool heldInP = false;  // the car has been put into P during the current countdown

    // What the distance check needs of an obstacle, worked out once instead of every frame; radius
    // is half the diagonal, which encloses the rectangle at any rotation.
    struct Near {
        const game::CourseObstacle* o;
        std::array<Vec2, 4> corners;
        float radius;
    };
    std::vector<Near> obstacles;
    // Must loop by reference, as the address of each obstacle is stored and has to point into the
    // course itself.
    for (const auto& o : course.obstacles)
        obstacles.push_back({&o, o.rect.Corners(), o.rect.size.Length() * 0.5f});

    int frame = 0;
    for (; r.timeSec < limitSec; ++frame) {
        // The autopilot decides from the state before this frame, and the car then moves by that
        // command over the same dt.
        const game::DriverCommand cmd = pilot.Step(car, dt);
        game::CarKinematics::Step(car, cmd, dt);
        r.timeSec += dt;
        // Every tenth of 60 frames makes six states a second. The first is taken after one step,
        // not at the start pose.
        if (frame % 10 == 0) r.trace.push_back(car);
        const auto poly = game::CarKinematics::WorldPolygon(car);

        // Moves from the rear axle to the middle of the car, so that one radius covers nose and
        // tail alike.
        const Vec2 centre = car.position + game::CarKinematics::Forward(car.headingDeg) * 5.15f;
        // Until something has been measured the limit is 30: an obstacle 50 away with radius 1 is
        // at least 50 - 1 - 8.8 = 40.2 off and is skipped. Later the limit shrinks with the
        // smallest gap so far.
        for (const Near& n : obstacles) {
            // The car reaches 8.8 units from its centre; farther obstacles cannot be the nearest.
            if ((n.o->rect.pos - centre).Length() - n.radius - 8.8f > std::min(r.minClearance, 30.0f))
                continue;
            const float d = Distance(poly, n.corners);
            if (d < r.minClearance) {
                r.minClearance = d;
                r.closest = Describe(*n.o);
                r.closestAtSec = r.timeSec;
            }
            // Touching is already a crash. The loop goes on, so with several obstacles hit in one
            // frame crashInto names the last and closest the first.
            if (d <= 0) {
                r.crashed = true;
                r.crashInto = Describe(*n.o);
            }
        }
        // Leaves before the targets are looked at, so a frame that crashes can never also clear
        // the course.
        if (r.crashed) break;

        const game::CourseTarget& target = finalLive ? course.finalTarget : course.firstTarget;
        bool reached = false;
        if (target.kind == game::TargetKind::Area) {
            reached = Overlaps(poly, target.rect.Corners());
        } else if (target.kind == game::TargetKind::Box) {
            const bool inside = WhollyInside(poly, target.rect);
            if (!inside) {
                if (heldInP) r.faults.push_back("left the hold box after shifting to P");
                countDownNow = false;
                heldInP = false;
            } else if (!countDownNow) {
                // The first frame inside only starts the clock; time is added from the next one,
                // and leaving the box throws it all away.
                countDownNow = true;
                countdownSec = 0;
            } else {
                countdownSec += dt;
            }
            if (countDownNow && car.gear == "p") {
                // Remembered so that a later shift out of P, or a move out of the box, can be told
                // from never having parked.
                heldInP = true;
            } else if (countDownNow && heldInP) {
                r.faults.push_back("left P before the countdown ended");
                heldInP = false;
            }
            // A driver who shifts late is not failed: the time keeps running past 3 seconds and
            // the hold ends in the first frame with P engaged.
            if (countDownNow && countdownSec >= 3.0f && car.gear == "p") {
                if (car.speed != 0) r.faults.push_back("hold ended with the car moving");
                reached = true;
                countDownNow = false;
                heldInP = false;
                pilot.NotifyHoldEnded();
                // Recorded outside the ten-frame rhythm, so that holdFrames points at the exact
                // pose in which the hold ended.
                r.trace.push_back(car);
                r.holdFrames.push_back(r.trace.size() - 1);
            }
        }
        if (!reached) {
            // With no final target there is nothing to clear, so the end of the stored path ends
            // the run.
            if (course.finalTarget.kind == game::TargetKind::None && pilot.finished()) break;
            continue;
        }
        if (!finalLive) {
            // From the next frame on, the final target is the one tested; one frame can never
            // satisfy both.
            finalLive = true;
            r.firstReached = true;
            r.firstReachedSec = r.timeSec;
            // The final area's trigger must see the car come in, not find it already there.
            if (course.finalTarget.kind == game::TargetKind::Area &&
                Overlaps(poly, course.finalTarget.rect.Corners()))
                r.faults.push_back("the final area is already under the car when it appears");
            continue;
        }
        r.cleared = true;
        break;
    }
    // Always added, so the trace is never empty and its last entry is the pose the run ended in.
    r.trace.push_back(car);
    return r;
}

// A drawing of the course with the driven path: asphalt, markings, obstacles, targets, the rear
// axle's track and the car's outline every second.
inline void WriteSvg(const game::Course& course, const RunResult& run, const std::string& path) {
    // Starts from an 80 by 80 square around the origin, so even a tiny course shows the start with
    // some room.
    Vec2 lo{-40, -40}, hi{40, 40};
    auto grow = [&](Vec2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    for (const auto& p : course.paved) {
        grow(p.min);
        grow(p.max);
    }
    for (const auto& o : course.obstacles) grow(o.rect.pos);
    lo = lo - Vec2{10, 10};
    hi = hi + Vec2{10, 10};
    const float scale = 4.0f;
    std::ofstream out(path);
    auto X = [&](float x) { return (x - lo.x) * scale; };
    // SVG's y runs downwards, so heights are measured from the top: with hi.y = 50, y = 40 lands
    // at (50 - 40) * 4 = 40. A rectangle is therefore placed by its min.x and max.y.
    auto Y = [&](float y) { return (hi.y - y) * scale; };
    auto poly = [&](const auto& pts, const std::string& style) {
        out << "<polygon points=\"";
        for (const Vec2& p : pts) out << X(p.x) << "," << Y(p.y) << " ";
        out << "\" " << style << "/>\n";
    };
    auto color = [](const std::string& c) -> std::string {
        if (c == "yellow") return "#f2c12e";
        if (c == "red") return "#d33";
        if (c == "blue") return "#36c";
        if (c == "green") return "#4a8f3a";
        return "#f4f6f8";
    };
    const char* carColors[] = {"#f3f5f7", "#34383e", "#e0393e", "#2f66c9", "#b9c1c9",
                               "#f7c531", "#2e9e5b", "#f07f24", "#5bb8ea", "#7b4fc4"};
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << (hi.x - lo.x) * scale << "\" height=\""
        << (hi.y - lo.y) * scale << "\">\n";
    // SVG paints in document order, so grass comes first and everything after it covers what lies
    // below.
    out << "<rect width=\"100%\" height=\"100%\" fill=\"#5d9a45\"/>\n";
    for (const auto& p : course.paved)
        out << "<rect x=\"" << X(p.min.x) << "\" y=\"" << Y(p.max.y) << "\" width=\""
            << (p.max.x - p.min.x) * scale << "\" height=\"" << (p.max.y - p.min.y) * scale
            << "\" fill=\"#55595e\"/>\n";
    for (const auto& m : course.markings) {
        const std::string c = color(m.color);
        if (m.kind == game::MarkingKind::Line) {
            out << "<line x1=\"" << X(m.from.x) << "\" y1=\"" << Y(m.from.y) << "\" x2=\"" << X(m.to.x)
                << "\" y2=\"" << Y(m.to.y) << "\" stroke=\"" << c << "\" stroke-width=\"" << m.width * scale
                << "\"/>\n";
        } else if (m.kind == game::MarkingKind::Rect) {
            poly(m.rect.Corners(), "fill=\"none\" stroke=\"" + c + "\" stroke-width=\"" +
                                       std::to_string(m.width * scale) + "\"");
        } else {
            // An arrow pointing along +y around its own centre. For L = 10 the shaft is 2.4 wide
            // and 6 long, the head 6 wide and 4 long; it is turned first and then moved to its
            // place.
            const float L = m.length;
            const std::array<Vec2, 7> shape = {Vec2{-0.12f * L, -0.5f * L}, Vec2{0.12f * L, -0.5f * L},
                                               Vec2{0.12f * L, 0.1f * L},   Vec2{0.3f * L, 0.1f * L},
                                               Vec2{0.0f, 0.5f * L},        Vec2{-0.3f * L, 0.1f * L},
                                               Vec2{-0.12f * L, 0.1f * L}};
            std::array<Vec2, 7> world;
            for (size_t i = 0; i < shape.size(); ++i)
                world[i] = m.rect.pos + engine::Rotate(shape[i], m.rect.rotationDeg);
            poly(world, "fill=\"" + c + "\"");
        }
    }
    auto target = [&](const game::CourseTarget& t, const std::string& fill, const std::string& stroke) {
        if (t.kind == game::TargetKind::None) return;
        poly(t.rect.Corners(), "fill=\"" + fill + "\" fill-opacity=\"0.35\" stroke=\"" + stroke +
                                   "\" stroke-width=\"2\" stroke-dasharray=\"" +
                                   (t.kind == game::TargetKind::Box ? "8,4" : "none") + "\"");
    };
    target(course.firstTarget, "#3a7bd5", "#1d4f99");
    target(course.finalTarget, "#3fd07a", "#1e8a48");
    for (const auto& o : course.obstacles) {
        std::string fill = "#c9c4b8";
        if (o.kind == game::ObstacleKind::Wall) fill = "#8d9096";
        if (o.kind == game::ObstacleKind::Cone) fill = "#f07f24";
        if (o.kind == game::ObstacleKind::Bollard) fill = "#f7c531";
        // The colour is used directly as an index, so it has to be from 0 to 9.
        if (o.kind == game::ObstacleKind::Car) fill = carColors[o.color];
        poly(o.rect.Corners(), "fill=\"" + fill + "\" stroke=\"#222\" stroke-width=\"1\"");
    }
    // Six states a second, so every sixth is one outline a second; the extra hold states shift
    // this slightly.
    for (size_t i = 0; i < run.trace.size(); i += 6)
        poly(game::CarKinematics::WorldPolygon(run.trace[i]),
             "fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"0.35\"");
    for (size_t i : run.holdFrames)
        poly(game::CarKinematics::WorldPolygon(run.trace[i]),
             "fill=\"none\" stroke=\"#ffb020\" stroke-width=\"2\"");
    // The start pose, drawn separately because the trace does not contain it.
    poly(game::CarKinematics::WorldPolygon({}, 0),
         "fill=\"#e5484d\" fill-opacity=\"0.5\" stroke=\"#e5484d\"");
    out << "<polyline fill=\"none\" stroke=\"#e5484d\" stroke-width=\"2\" points=\"";
    for (const auto& s : run.trace) out << X(s.position.x) << "," << Y(s.position.y) << " ";
    out << "\"/>\n";
    // The final pose is filled in after a crash and only outlined otherwise.
    if (!run.trace.empty())
        poly(game::CarKinematics::WorldPolygon(run.trace.back()),
             run.crashed ? "fill=\"#e5484d\" stroke=\"#000\""
                         : "fill=\"none\" stroke=\"#000\" stroke-width=\"2\"");
    out << "</svg>\n";
}

}  // namespace coursetest
