/*
 * Turns the JSON text of a course into a Course, checking every field it reads. Parse opens a
 * FieldReader on the root object and passes nested values to the Read functions, which give each
 * nested object its own reader and path. The first fault is thrown as a CourseError, which Parse
 * turns into an error text without a course, while unknown keys only add warnings. Load wraps
 * Parse for the game: it logs, compares the stage with the file name and falls back to an empty
 * course.
 */
#include "game/StageGame/Course.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"

namespace game {
namespace {

using engine::JsonInput;
using nlohmann::json;

// What a course may hold. The real ones are about a hundred metres across with a few hundred
// pieces; the limits are far above that and far below what would stall the physics or the
// drawing (a hundred thousand pieces, coordinates that Box2D asserts on).
constexpr float kMaxCoordinate = 10000.0f;  // metres from the start
constexpr float kMaxSize = 1000.0f;         // metres
// Ten full turns either way.
constexpr float kMaxRotationDeg = 3600.0f;
constexpr float kMaxStroke = 100.0f;  // metres
constexpr size_t kMaxPieces = 2000;   // per array

// A fault in the file; carries the path of the field ("obstacles[3].size") for the message.
struct CourseError {
    std::string message;
};

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Reads one JSON object field by field, remembering where it is for the messages, and reports
// keys nobody asked about (usually a misspelt optional field that would silently fall back to
// its default).
class FieldReader {
public:
    // The reader keeps references to the value and to the warnings list, so both must outlive it.
    FieldReader(const json& value, std::string path, std::vector<std::string>& warnings)
        : value_(value), path_(std::move(path)), warnings_(warnings) {
        // The member path_ is used here because the parameter has already been moved from.
        if (!value_.is_object()) Fail(path_, "expected an object");
    }

    // The root has an empty path and is called "course" in messages, as in "course: expected an
    // object". Being noreturn, it lets callers go on without a return or an else after a failed
    // check.
    [[noreturn]] static void Fail(const std::string& path, const std::string& what) {
        throw CourseError{(path.empty() ? std::string("course") : path) + ": " + what};
    }

    // "size" under "obstacles[3]" becomes "obstacles[3].size"; under the root it stays "size".
    std::string Path(std::string_view key) const {
        return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    }

    // Asking for a key marks it as known, whether or not it is there. The other readers all come
    // through here, so a field fetched from the JSON directly needs its own Has call or
    // WarnUnknownKeys will report it.
    bool Has(std::string_view key) {
        used_.insert(std::string(key));
        return value_.contains(key);
    }

    // The reference points into the parsed document and is valid only as long as that is.
    const json& Required(std::string_view key) {
        if (!Has(key)) Fail(Path(key), "missing");
        return value_.at(key);
    }

    std::string String(std::string_view key) {
        const json& v = Required(key);
        if (!v.is_string()) Fail(Path(key), "expected a string");
        return v.get<std::string>();
    }

    // The fallback stands in for a missing key only; a key that is present with the wrong type
    // still fails.
    std::string String(std::string_view key, std::string fallback) {
        return Has(key) ? String(key) : fallback;
    }

    // Type and range are checked apart so that each gets its own message. Where zero must be
    // refused, callers pass 0 as the lower limit and test for it themselves.
    float Number(std::string_view key, float lo, float hi) {
        const json& v = Required(key);
        if (!v.is_number()) Fail(Path(key), "expected a number");
        std::optional<double> n = JsonInput::Number(v, lo, hi);
        if (!n) Fail(Path(key), "expected a number from " + Shown(lo) + " to " + Shown(hi));
        return static_cast<float>(*n);
    }

    // One number more in the call makes the field optional. The fallback is returned as it is,
    // without a range check.
    float Number(std::string_view key, float fallback, float lo, float hi) {
        return Has(key) ? Number(key, lo, hi) : fallback;
    }

    bool Bool(std::string_view key, bool fallback) {
        if (!Has(key)) return fallback;
        const json& v = value_.at(key);
        if (!v.is_boolean()) Fail(Path(key), "expected true or false");
        return v.get<bool>();
    }

    engine::Vec2 Point(std::string_view key) {
        const json& v = Required(key);
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            Fail(Path(key), "expected [x, y] of numbers");
        return Coordinates(v, Path(key));
    }

    engine::Vec2 Size(std::string_view key) {
        const json& v = Required(key);
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            Fail(Path(key), "expected [width, height] of numbers");
        const std::optional<double> w = JsonInput::Number(v[0], 0, kMaxSize);
        const std::optional<double> h = JsonInput::Number(v[1], 0, kMaxSize);
        // The range starts at 0, so zero needs the extra test. The empty results are tested first
        // because reading their values would be invalid.
        if (!w || !h || !(*w > 0) || !(*h > 0))
            Fail(Path(key), "width and height must be positive, at most " + Shown(kMaxSize));
        return {static_cast<float>(*w), static_cast<float>(*h)};
    }

    // Both numbers of `v` (already known to be numbers) as a point within the course's reach.
    static engine::Vec2 Coordinates(const json& v, const std::string& path) {
        // Callers must have checked that v has two numeric entries; here only the range is judged.
        const std::optional<double> x = JsonInput::Number(v[0], -kMaxCoordinate, kMaxCoordinate);
        const std::optional<double> y = JsonInput::Number(v[1], -kMaxCoordinate, kMaxCoordinate);
        if (!x || !y)
            Fail(path, "coordinates must be from " + Shown(-kMaxCoordinate) + " to " + Shown(kMaxCoordinate));
        return {static_cast<float>(*x), static_cast<float>(*y)};
    }

    static std::string Shown(float v) {
        std::string text = std::to_string(v);
        // std::to_string writes six decimals, so 0.5 arrives as "0.500000" and leaves as "0.5".
        // For 10000 the stripping stops at the point, which protects the zeros before it, and the
        // bare point is then removed.
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }

    const json& Array(std::string_view key) {
        const json& v = Required(key);
        if (!v.is_array()) Fail(Path(key), "expected an array");
        // Checked before any entry is read, so an oversized array costs no further work.
        if (v.size() > kMaxPieces)
            Fail(Path(key), std::to_string(v.size()) + " entries, more than the " +
                                std::to_string(kMaxPieces) + " a course may hold");
        return v;
    }

    template <typename Enum>
    Enum Choice(std::string_view key, std::initializer_list<std::pair<const char*, Enum>> choices) {
        // Matching is exact, including case. The list of known names grows as choices are passed
        // over, so by the time Fail is reached it holds them all.
        const std::string name = String(key);
        std::string known;
        for (const auto& [text, e] : choices) {
            if (name == text) return e;
            known += known.empty() ? text : std::string(", ") + text;
        }
        Fail(Path(key), "unknown " + std::string(key) + " " + Quote(name) + " (known: " + known + ")");
    }

    // Call once every field has been read.
    void WarnUnknownKeys() const {
        // A key counts as unknown when no Has call asked for it on this object. That depends on
        // the branch taken: a rect marking with "from" gets a warning, a line marking does not.
        for (const auto& [key, v] : value_.items())
            if (!used_.count(key)) warnings_.push_back(Path(key) + ": unknown field, ignored");
    }

private:
    const json& value_;
    std::string path_;
    std::vector<std::string>& warnings_;
    std::set<std::string> used_;
};

// Entry 3 of "obstacles" becomes "obstacles[3]", counting from 0 as JSON arrays do.
std::string Indexed(const std::string& key, size_t i) {
    return key + "[" + std::to_string(i) + "]";
}

const char* const kColors[] = {"white", "yellow", "red", "blue", "green"};

std::string ReadColor(FieldReader& r, const std::string& fallback) {
    // The fallback passes through the same list, so a default color must be one of the known names
    // too.
    const std::string color = r.String("color", fallback);
    for (const char* c : kColors)
        if (color == c) return color;
    FieldReader::Fail(r.Path("color"),
                      "unknown color " + Quote(color) + " (known: white, yellow, red, blue, green)");
}

bool IsPopupArrow(const std::string& name) {
    for (const char* a : {"down", "down_right", "ahead", "ahead_left", "ahead_right"})
        if (name == a) return true;
    return false;
}

// Position and size are required, while a missing rotation means 0. The caller still has to call
// WarnUnknownKeys, since it may read more fields from the same object.
CourseRect ReadRect(FieldReader& r) {
    CourseRect rect;
    rect.pos = r.Point("pos");
    rect.size = r.Size("size");
    rect.rotationDeg = r.Number("rotation", 0.0f, -kMaxRotationDeg, kMaxRotationDeg);
    return rect;
}

PavedArea ReadPaved(const json& v, const std::string& path) {
    if (!v.is_array() || v.size() != 4 ||
        !std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); }))
        FieldReader::Fail(path, "expected [x0, y0, x1, y1] of numbers");
    // The four numbers are split into two corner points so that Coordinates can check them: [0, 0,
    // 20, 10] gives min (0, 0) and max (20, 10).
    const json low = json::array({v[0], v[1]});
    const json high = json::array({v[2], v[3]});
    PavedArea area{FieldReader::Coordinates(low, path), FieldReader::Coordinates(high, path)};
    // Compared after narrowing to float, so corners that differ only beyond float precision are
    // refused as well. The corners are not swapped into order.
    if (!(area.min.x < area.max.x) || !(area.min.y < area.max.y))
        FieldReader::Fail(path, "needs x0 < x1 and y0 < y1");
    return area;
}

CourseObstacle ReadObstacle(const json& v, const std::string& path, std::vector<std::string>& warnings) {
    FieldReader r(v, path, warnings);
    CourseObstacle o;
    o.kind = r.Choice<ObstacleKind>("kind", {{"kerb", ObstacleKind::Kerb},
                                             {"wall", ObstacleKind::Wall},
                                             {"cone", ObstacleKind::Cone},
                                             {"bollard", ObstacleKind::Bollard},
                                             {"car", ObstacleKind::Car}});
    o.rect = ReadRect(r);
    // An obstacle's color is a number, unlike a marking's, which is a name. It is accepted for
    // every kind, and without it the default of CourseObstacle stays.
    if (r.Has("color")) {
        const std::optional<std::int64_t> c = JsonInput::Integer(v.at("color"), 0, 9);
        if (!c) FieldReader::Fail(r.Path("color"), "expected a car colour from 0 to 9");
        o.color = static_cast<int>(*c);
    }
    r.WarnUnknownKeys();
    return o;
}

CourseMarking ReadMarking(const json& v, const std::string& path, std::vector<std::string>& warnings) {
    FieldReader r(v, path, warnings);
    CourseMarking m;
    m.kind = r.Choice<MarkingKind>(
        "kind", {{"line", MarkingKind::Line}, {"rect", MarkingKind::Rect}, {"arrow", MarkingKind::Arrow}});
    // Each kind reads only the fields it uses, so one that belongs to another kind ends up as an
    // unknown-field warning.
    switch (m.kind) {
        case MarkingKind::Line:
            m.from = r.Point("from");
            m.to = r.Point("to");
            m.width = r.Number("width", m.width, 0, kMaxStroke);
            break;
        case MarkingKind::Rect:
            m.rect = ReadRect(r);
            m.width = r.Number("width", m.width, 0, kMaxStroke);
            break;
        case MarkingKind::Arrow:
            m.rect.pos = r.Point("pos");
            m.rect.rotationDeg = r.Number("rotation", 0.0f, -kMaxRotationDeg, kMaxRotationDeg);
            m.length = r.Number("length", m.length, 0, kMaxSize);
            if (!(m.length > 0)) FieldReader::Fail(r.Path("length"), "must be positive");
            // An arrow's box is derived from its length alone, half as wide as it is long: length
            // 4 gives 2 by 4.
            m.rect.size = {m.length * 0.5f, m.length};
            break;
    }
    // Lines and rects may have passed with 0, which is refused here. An arrow reads no width, so
    // for it the default is tested.
    if (!(m.width > 0)) FieldReader::Fail(r.Path("width"), "must be positive");
    m.color = ReadColor(r, m.color);
    r.WarnUnknownKeys();
    return m;
}

CourseTarget ReadTarget(FieldReader& parent, std::string_view key, std::vector<std::string>& warnings) {
    // Required marks the key as used in the parent, while the fields inside are tracked by the new
    // reader.
    FieldReader r(parent.Required(key), parent.Path(key), warnings);
    CourseTarget t;
    t.kind = r.Choice<TargetKind>(
        "kind", {{"none", TargetKind::None}, {"area", TargetKind::Area}, {"box", TargetKind::Box}});
    // A target of kind "none" needs no rectangle; if "pos" or "size" is given anyway, it is
    // reported as unknown.
    if (t.kind != TargetKind::None) t.rect = ReadRect(r);
    r.WarnUnknownKeys();
    return t;
}

PathLeg ReadLeg(const json& v, const std::string& path, std::vector<std::string>& warnings) {
    FieldReader r(v, path, warnings);
    PathLeg leg;
    if (r.Has("hold")) {
        // {"hold": false} is an error and does not turn the leg into a driving one.
        if (!v.at("hold").is_boolean() || !v.at("hold").get<bool>())
            FieldReader::Fail(r.Path("hold"), "a hold leg is written {\"hold\": true}");
        leg.hold = true;
    } else {
        const std::string gear = r.String("gear");
        if (gear != "d" && gear != "r")
            FieldReader::Fail(r.Path("gear"),
                              "unknown gear " + Quote(gear) + " (a leg drives in \"d\" or \"r\")");
        leg.gear = gear;
        leg.to = r.Point("to");
        // The wide range lets a speed such as 5 through to the check below, which names the real
        // limits of 1 to 2. A leg without a speed has its default checked there too.
        leg.speed = r.Number("speed", leg.speed, -kMaxSize, kMaxSize);
        // Below creep the car could only be held back by pumping the brake.
        if (!(leg.speed >= 1.0f && leg.speed <= 2.0f))
            FieldReader::Fail(r.Path("speed"), "must be from 1 (creeping) to 2 (top speed)");
        leg.stop = r.Bool("stop", false);
    }
    r.WarnUnknownKeys();
    return leg;
}

}  // namespace

// The corners go round the rectangle in order, starting at the local minimum, and are turned about
// its centre. Unrotated, a size of 4 by 2 at (10, 5) gives (8, 4), (12, 4), (12, 6), (8, 6).
std::array<engine::Vec2, 4> CourseRect::Corners() const {
    const engine::Vec2 h = size * 0.5f;
    const engine::Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    std::array<engine::Vec2, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = pos + engine::Rotate(local[i], rotationDeg);
    return out;
}

// Returns the lowest and highest x and y over the turned corners. A 4 by 2 rectangle at the origin
// turned by 90 degrees gives about (-1, -2) and (1, 2).
std::array<engine::Vec2, 2> CourseRect::UprightBounds() const {
    const auto corners = Corners();
    engine::Vec2 lo = corners[0], hi = corners[0];
    for (const auto& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo, hi};
}

CourseParseResult Course::Parse(std::string_view jsonText) {
    CourseParseResult result;
    std::optional<json> doc = JsonInput::Parse(jsonText, result.error, {JsonInput::kMaxDepth, kMaxFileBytes});
    if (!doc) return result;
    // The readers below refer into this document, which lives until the function returns.
    const json& root = *doc;
    try {
        FieldReader r(root, "", result.warnings);
        // The course is built in a local and moved into the result only after the last check, so a
        // fault never hands out a half-read course. Warnings gathered before the fault are kept.
        Course c;
        c.stage = r.String("stage");
        if (c.stage.empty()) FieldReader::Fail("stage", "must not be empty");
        // The stage must be read first, as it serves as the title when none is given.
        c.title = r.String("title", c.stage);
        // Without the key the default stays, but an empty string in the file is refused as an
        // unknown arrow.
        if (r.Has("popupArrow")) {
            c.popupArrow = r.String("popupArrow");
            if (!IsPopupArrow(c.popupArrow))
                FieldReader::Fail("popupArrow",
                                  "unknown arrow " + Quote(c.popupArrow) +
                                      " (known: down, down_right, ahead, ahead_left, ahead_right)");
        }
        // "paved", "obstacles" and "autopilot" must be present, though they may be empty arrays;
        // "pavedStrips" and "markings" may be left out.
        const json& paved = r.Array("paved");
        for (size_t i = 0; i < paved.size(); ++i) c.paved.push_back(ReadPaved(paved[i], Indexed("paved", i)));
        if (r.Has("pavedStrips")) {
            const json& strips = r.Array("pavedStrips");
            for (size_t i = 0; i < strips.size(); ++i) {
                FieldReader s(strips[i], Indexed("pavedStrips", i), result.warnings);
                c.pavedStrips.push_back(ReadRect(s));
                s.WarnUnknownKeys();
            }
        }
        const json& obstacles = r.Array("obstacles");
        for (size_t i = 0; i < obstacles.size(); ++i)
            c.obstacles.push_back(ReadObstacle(obstacles[i], Indexed("obstacles", i), result.warnings));
        if (r.Has("markings")) {
            const json& markings = r.Array("markings");
            for (size_t i = 0; i < markings.size(); ++i)
                c.markings.push_back(ReadMarking(markings[i], Indexed("markings", i), result.warnings));
        }
        // Both targets must be present; a course without one says so with the kind "none".
        c.firstTarget = ReadTarget(r, "firstTarget", result.warnings);
        c.finalTarget = ReadTarget(r, "finalTarget", result.warnings);
        const json& legs = r.Array("autopilot");
        for (size_t i = 0; i < legs.size(); ++i)
            c.autopilot.push_back(ReadLeg(legs[i], Indexed("autopilot", i), result.warnings));
        // Must follow the last read from the root, or valid fields would be reported as unknown.
        r.WarnUnknownKeys();
        result.course = std::move(c);
    } catch (const CourseError& e) {
        // Only CourseError is caught, so the Read functions must check a value's type before using
        // accessors of the JSON library that throw their own exceptions.
        result.error = e.message;
    }
    return result;
}

Course Course::Load(std::string_view jsonText, std::string_view fileName) {
    CourseParseResult parsed = Parse(jsonText);
    // Logged before the outcome is looked at, so the warnings also appear for a course that is
    // refused.
    for (const auto& w : parsed.warnings) engine::Log::Warning("course " + std::string(fileName) + ": " + w);
    // courses/<stage>.json: a course under another stage's name is a file put in the wrong place,
    // and playing it would show one lesson's course in another.
    if (parsed.course && fileName.ends_with(".json")) {
        // Five is the length of ".json". "courses/park.json" is cut to "courses/park" and then,
        // after the last slash, to "park", which must equal the stage exactly.
        std::string_view stem = fileName.substr(0, fileName.size() - 5);
        if (size_t slash = stem.rfind('/'); slash != std::string_view::npos) stem.remove_prefix(slash + 1);
        if (parsed.course->stage != stem) {
            parsed.error = "stage: \"" + parsed.course->stage + "\" does not match the file name";
            // Dropping the course sends a name mismatch through the same error path as a failed
            // parse.
            parsed.course.reset();
        }
    }
    if (!parsed.course) {
        engine::Log::Error("course " + std::string(fileName) + ": " + parsed.error +
                           "; the stage has an empty course");
        // The caller gets a usable Course in every case and learns of a failure only through the
        // log.
        return Course{};
    }
    return std::move(*parsed.course);
}

// The names are those ReadObstacle accepts, so a new kind has to be added in both places. The "?"
// is reached only by a value outside the cases.
const char* Course::KindName(ObstacleKind kind) {
    switch (kind) {
        case ObstacleKind::Kerb:
            return "kerb";
        case ObstacleKind::Wall:
            return "wall";
        case ObstacleKind::Cone:
            return "cone";
        case ObstacleKind::Bollard:
            return "bollard";
        case ObstacleKind::Car:
            return "car";
    }
    return "?";
}

// Gives back the words ReadMarking accepts as "kind".
const char* Course::KindName(MarkingKind kind) {
    switch (kind) {
        case MarkingKind::Line:
            return "line";
        case MarkingKind::Rect:
            return "rect";
        case MarkingKind::Arrow:
            return "arrow";
    }
    return "?";
}

// Gives back the words ReadTarget accepts as "kind", with "none" as a proper name and not a
// failure.
const char* Course::KindName(TargetKind kind) {
    switch (kind) {
        case TargetKind::None:
            return "none";
        case TargetKind::Area:
            return "area";
        case TargetKind::Box:
            return "box";
    }
    return "?";
}

}  // namespace game
