#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace game {

// A rectangle placed in the world: centre, full size, rotation in degrees counter-clockwise.
struct CourseRect {
    engine::Vec2 pos;
    engine::Vec2 size;
    float rotationDeg = 0;

    // Corners counter-clockwise, starting at the bottom left of the unrotated rectangle.
    std::array<engine::Vec2, 4> Corners() const;
    // The smallest upright rectangle around it, as {min, max}: what a hold box tests against.
    std::array<engine::Vec2, 2> UprightBounds() const;
};

// An upright stretch of asphalt, for drawing the ground; everything else (but the turned strips
// of a course) is grass.
struct PavedArea {
    engine::Vec2 min;
    engine::Vec2 max;
};

// Static colliders tagged "Respawn": touching one ends the attempt.
enum class ObstacleKind { Kerb, Wall, Cone, Bollard, Car };

struct CourseObstacle {
    ObstacleKind kind = ObstacleKind::Kerb;
    CourseRect rect;
    int color = 0;  // a parked car's body colour (0..9); unused by the other kinds
};

// Paint on the ground: drawn, never collided with.
enum class MarkingKind { Line, Rect, Arrow };

struct CourseMarking {
    MarkingKind kind = MarkingKind::Line;
    engine::Vec2 from, to;  // line
    CourseRect rect;        // rect (outline) and arrow (pos and rotation; arrows point along +y)
    float width = 0.5f;     // stroke width of lines and rect outlines
    float length = 8.0f;    // arrow length
    std::string color = "white";
};

// Area: reached when the car first overlaps it. Box: a hold box, reached when the whole car has
// stood inside its upright bounds through the countdown and the gear is in P.
enum class TargetKind { None, Area, Box };

struct CourseTarget {
    TargetKind kind = TargetKind::None;
    CourseRect rect;
};

// One leg of the autopilot's stored path. A moving leg drives the rear-axle middle to `to` in
// `gear` at up to `speed`; consecutive legs in one gear form one smooth path. A hold leg stops,
// shifts to P and waits until the game's hold countdown has ended.
struct PathLeg {
    bool hold = false;
    std::string gear = "d";
    engine::Vec2 to;
    float speed = 1.0f;
    bool stop = false;
};

struct CourseParseResult;

// One stage's course as stored in data/courses/<stage>.json: the ground, the obstacles, the
// markings, the first and final targets and the autopilot's path. The car starts at the origin
// facing +y.
class Course {
public:
    // A course file is a few kilobytes; anything near this is not one.
    static constexpr size_t kMaxFileBytes = 1u << 20;

    std::string stage;
    std::string title;
    // Where the course goes once the first target is reached, as the final target's pop-up shows
    // it: "down", "down_right", "ahead", "ahead_left" or "ahead_right" (the sprite "arrow_<this>").
    // Empty when the file gives none.
    std::string popupArrow;
    std::vector<PavedArea> paved;
    // Turned rectangles of asphalt: the road along bends and slanted stretches.
    std::vector<CourseRect> pavedStrips;
    std::vector<CourseObstacle> obstacles;
    std::vector<CourseMarking> markings;
    CourseTarget firstTarget;
    CourseTarget finalTarget;
    std::vector<PathLeg> autopilot;

    // Parses a course file's text. On failure the result has no course and an error naming the
    // offending field; fields the format does not know are warnings.
    static CourseParseResult Parse(std::string_view jsonText);

    // The course in `jsonText`, read from `fileName`: a broken file is logged once, naming the
    // file and the fault, and gives an empty course (bare ground, no targets, no path). A file
    // named <stage>.json must hold that stage's course.
    static Course Load(std::string_view jsonText, std::string_view fileName);

    static const char* KindName(ObstacleKind kind);
    static const char* KindName(MarkingKind kind);
    static const char* KindName(TargetKind kind);
};

struct CourseParseResult {
    std::optional<Course> course;
    std::string error;
    std::vector<std::string> warnings;
};

}  // namespace game
