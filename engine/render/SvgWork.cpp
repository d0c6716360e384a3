/*
 * Estimates what an SVG costs to rasterise by walking its text, without drawing anything. Scan
 * cuts the text into tags, keeps a stack of Contexts for the open groups and turns each shape into
 * an Outline, whose length gives the dashes and whose box gives the coverage. Coverage is summed
 * only after the last tag, because it depends on the picture's box. Refusal then holds the totals
 * against the caps for one raster size, so a single scan can answer for many sizes. Tags and
 * attributes are views into the scanned text, which must outlive them.
 */
#include "engine/render/SvgWork.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The cast is needed because std::isspace is undefined for negative values, which the bytes of
// non-ASCII text are where char is signed.
bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The numbers of an SVG number list or path ("10,20-5.5.5e2" is 10 20 -5.5 0.5e2), each at most
// once per character read, so a hostile list costs no more than its length.
void ReadNumbers(std::string_view s, size_t& i, std::vector<double>& out, size_t limit) {
    // Leaves i at the first character that cannot start a number, which is where PathOutline looks
    // for its next command letter. Reaching the limit stops the read too, with i just after the
    // last number taken.
    while (i < s.size() && out.size() < limit) {
        while (i < s.size() && (IsSpace(s[i]) || s[i] == ',')) ++i;
        if (i >= s.size()) return;
        const char c = s[i];
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.')) return;
        size_t j = i;
        if (s[j] == '-' || s[j] == '+') ++j;
        bool dot = false;
        while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || (s[j] == '.' && !dot))) {
            dot = dot || s[j] == '.';
            ++j;
        }
        // An 'e' belongs to the number only when a digit follows, with or without a sign between:
        // "2e3" is 2000, but "2em" is 2 and leaves i at the 'e'.
        if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
            size_t k = j + 1;
            if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
            if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
                j = k;
                while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            }
        }
        if (j == i || (j == i + 1 && !std::isdigit(static_cast<unsigned char>(s[i])))) {
            ++i;  // a sign or dot alone
            continue;
        }
        const double v = std::strtod(std::string(s.substr(i, j - i)).c_str(), nullptr);
        // A number too large for a double, such as 1e999, comes back from strtod as infinity and
        // is stored as 0.
        out.push_back(std::isfinite(v) ? v : 0.0);
        i = j;
    }
}

// Unlike ReadNumbers, steps over whatever is not a number: a round that reads nothing skips one
// character, which also keeps the loop moving. So "a4b5" gives 4 and 5.
std::vector<double> Numbers(std::string_view s, size_t limit = 64) {
    std::vector<double> out;
    size_t i = 0;
    while (i < s.size() && out.size() < limit) {
        const size_t before = i;
        ReadNumbers(s, i, out, limit);
        if (i == before) ++i;
    }
    return out;
}

// An affine transform: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // A matrix product with m on the right, so a point goes through m first. A translation by 10,
    // then a scale of 2, gives a = 2 and e = 10, and x = 1 lands on 12.
    Affine Then(const Affine& m) const {  // this, then m applied in this one's frame
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
    }
    std::array<double, 2> Apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
};

// Combines the functions from left to right, so the rightmost touches a point first. An unknown
// name, or a matrix without six numbers, leaves t as the identity; a missing bracket ends the
// reading with what was gathered so far.
Affine ParseTransform(std::string_view s) {
    Affine m;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && !std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
        const size_t nameStart = i;
        while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
        const std::string_view name = s.substr(nameStart, i - nameStart);
        const size_t open = s.find('(', i), close = s.find(')', i);
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) break;
        const std::vector<double> n = Numbers(s.substr(open + 1, close - open - 1), 6);
        i = close + 1;
        auto at = [&](size_t k, double fallback) { return k < n.size() ? n[k] : fallback; };
        Affine t;
        if (name == "matrix" && n.size() == 6) {
            t = {n[0], n[1], n[2], n[3], n[4], n[5]};
        } else if (name == "translate") {
            t.e = at(0, 0);
            t.f = at(1, 0);
        } else if (name == "scale") {
            t.a = at(0, 1);
            // With one number both axes scale alike: scale(2) gives a = 2 and d = 2.
            t.d = at(1, t.a);
        } else if (name == "rotate") {
            const double r = at(0, 0) * kPi / 180, cx = at(1, 0), cy = at(2, 0);
            const Affine turn{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
            // Read from right to left: moves the centre to the origin, turns, and moves it back.
            // rotate(90 10 10) takes (20, 10) to (10, 0), then (0, 10), then (10, 20).
            t = Affine{1, 0, 0, 1, cx, cy}.Then(turn).Then(Affine{1, 0, 0, 1, -cx, -cy});
        } else if (name == "skewX") {
            t.c = std::tan(at(0, 0) * kPi / 180);
        } else if (name == "skewY") {
            t.b = std::tan(at(0, 0) * kPi / 180);
        }
        m = m.Then(t);
    }
    return m;
}

// One opening tag's attributes; `style` properties count as attributes, as they do for nanosvg.
struct Tag {
    std::string_view name;
    std::vector<std::pair<std::string_view, std::string_view>> attributes;

    // Walks the whole list because the last entry of a name wins. Entries stand in text order, so
    // a style property overrides an attribute written before it and yields to one written after
    // it.
    std::optional<std::string_view> Get(std::string_view key) const {
        std::optional<std::string_view> found;
        for (const auto& [k, v] : attributes) {
            if (k == key) found = v;
        }
        return found;
    }
    // Units are dropped, not converted: "50%" and "50px" are both 50. The fallback serves a
    // missing attribute and one without a number alike.
    double Number(std::string_view key, double fallback = 0) const {
        const auto v = Get(key);
        if (!v) return fallback;
        const std::vector<double> n = Numbers(*v, 1);
        return n.empty() ? fallback : n[0];
    }
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// "fill:none; stroke:red" adds two entries; an item without a colon adds none.
void AddStyle(std::string_view style, Tag& tag) {
    size_t i = 0;
    while (i < style.size()) {
        size_t end = style.find(';', i);
        if (end == std::string_view::npos) end = style.size();
        const std::string_view item = style.substr(i, end - i);
        const size_t colon = item.find(':');
        if (colon != std::string_view::npos) {
            tag.attributes.emplace_back(Trim(item.substr(0, colon)), Trim(item.substr(colon + 1)));
        }
        i = end + 1;
    }
}

// Parses the tag body (after the name) into attributes.
void ReadAttributes(std::string_view body, Tag& tag) {
    size_t i = 0;
    while (i < body.size()) {
        while (i < body.size() && IsSpace(body[i])) ++i;
        const size_t nameStart = i;
        while (i < body.size() && !IsSpace(body[i]) && body[i] != '=') ++i;
        const std::string_view key = body.substr(nameStart, i - nameStart);
        while (i < body.size() && IsSpace(body[i])) ++i;
        if (i >= body.size() || body[i] != '=') {
            if (i == nameStart) ++i;
            continue;
        }
        ++i;
        while (i < body.size() && IsSpace(body[i])) ++i;
        // An unquoted value is not recorded. i is already past the '=', so the loop still advances
        // and takes the value for the next name.
        if (i >= body.size() || (body[i] != '"' && body[i] != '\'')) continue;
        const char quote = body[i++];
        const size_t end = body.find(quote, i);
        // A quote that never closes ends the reading; the attributes found before it stay in the
        // tag.
        if (end == std::string_view::npos) return;
        const std::string_view value = body.substr(i, end - i);
        if (key == "style") {
            AddStyle(value, tag);
        } else {
            tag.attributes.emplace_back(key, value);
        }
        i = end + 1;
    }
}

// What a shape inherits from the groups around it.
struct Context {
    // Maps the shape's own units to the picture's.
    Affine transform;
    double dashPeriod = 0;  // 0: solid
    // Entries in one period, the gaps counted as well as the dashes.
    double dashEntries = 0;
    double strokeWidth = 1;
    bool fill = true;
    bool stroke = false;
};

// Changes only what the tag mentions, so an absent attribute keeps the surrounding group's value.
// The tag's own transform goes on the right and so acts on a point before the group's.
void Inherit(const Tag& tag, Context& ctx) {
    if (const auto t = tag.Get("transform")) ctx.transform = ctx.transform.Then(ParseTransform(*t));
    if (const auto dash = tag.Get("stroke-dasharray")) {
        // Items as the rasteriser splits them (at spaces and commas), each the number it starts
        // with ("0.d1116" is 0).
        std::vector<double> n;
        for (size_t i = 0; i < dash->size() && n.size() < 64;) {
            while (i < dash->size() && (IsSpace((*dash)[i]) || (*dash)[i] == ',')) ++i;
            const size_t start = i;
            while (i < dash->size() && !IsSpace((*dash)[i]) && (*dash)[i] != ',') ++i;
            if (i == start) break;
            const double v = std::strtod(std::string(dash->substr(start, i - start)).c_str(), nullptr);
            // A word such as "none" starts with no number and gives 0, so the sum is 0 and the
            // line is solid, even inside a dashed group.
            n.push_back(std::isfinite(v) ? v : 0.0);
        }
        double sum = 0;
        for (double v : n) sum += std::abs(v);
        double entries = static_cast<double>(n.size());
        // An odd list repeats to make an even one.
        if (n.size() % 2 == 1) {
            // "5 3 2" goes from 10 over 3 entries to 20 over 6. The entries per unit of length
            // stay the same, so the doubling matters only to the threshold below.
            sum *= 2;
            entries *= 2;
        }
        // The rasteriser draws a pattern that adds up to (almost) nothing as a solid line.
        ctx.dashPeriod = sum > 1e-6 ? sum : 0;
        ctx.dashEntries = entries;
    }
    if (const auto w = tag.Get("stroke-width")) {
        const std::vector<double> n = Numbers(*w, 1);
        if (!n.empty()) ctx.strokeWidth = std::abs(n[0]);
    }
    // Only "none" switches a paint off; any other value counts as painted, a fully transparent one
    // included.
    if (const auto fill = tag.Get("fill")) ctx.fill = Trim(*fill) != "none";
    if (const auto stroke = tag.Get("stroke")) ctx.stroke = Trim(*stroke) != "none";
}

// The outline's length and its box (control points included), in the shape's own units.
struct Outline {
    double length = 0;
    // The reversed infinities let the first Add set both ends, and a box that never got a point is
    // recognised by minX still being above maxX.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    void Add(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    bool empty() const { return !(minX <= maxX); }
};

double Distance(double x0, double y0, double x1, double y1) {
    return std::hypot(x1 - x0, y1 - y0);
}

// The points "0,0 3,0 3,4" are 7 long as a polyline and 12 as a polygon, whose closing edge adds
// 5. A lone last number makes no point.
void PolyOutline(const std::vector<double>& n, bool closed, Outline& o) {
    for (size_t k = 0; k + 1 < n.size(); k += 2) {
        o.Add(n[k], n[k + 1]);
        if (k >= 2) o.length += Distance(n[k - 2], n[k - 1], n[k], n[k + 1]);
    }
    if (closed && n.size() >= 4) o.length += Distance(n[n.size() - 2], n[n.size() - 1], n[0], n[1]);
}

// Walks path data with its current point; curves count their control polygon (which is never
// shorter than the curve), arcs their half circle or, for a large arc, their whole circle.
void PathOutline(std::string_view d, Outline& o) {
    double x = 0, y = 0, startX = 0, startY = 0;
    char command = 0;
    size_t i = 0;
    std::vector<double> n;
    while (i < d.size()) {
        while (i < d.size() && (IsSpace(d[i]) || d[i] == ',')) ++i;
        if (i >= d.size()) break;
        // Every round reads something or skips a character, so no text makes it go round for ever.
        const size_t roundStart = i;
        // The command outlives the round, so numbers that follow a skipped character still go to
        // the last letter read.
        if (std::isalpha(static_cast<unsigned char>(d[i]))) command = d[i++];
        n.clear();
        ReadNumbers(d, i, n, 1u << 20);
        if (i == roundStart) ++i;
        // Closing is the one command that works without numbers; any other without them has
        // nothing to add.
        if (n.empty() && !(command == 'z' || command == 'Z')) continue;
        const bool rel = std::islower(static_cast<unsigned char>(command)) != 0;
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        auto lineTo = [&](double nx, double ny) {
            o.length += Distance(x, y, nx, ny);
            x = nx;
            y = ny;
            o.Add(x, y);
        };
        // How many numbers one segment takes. A letter may be followed by several sets, as in "L
        // 10 0 10 10", which is two lines; the loop below leaves out an incomplete last set.
        size_t per = 2;
        if (c == 'H' || c == 'V') per = 1;
        if (c == 'C') per = 6;
        if (c == 'S' || c == 'Q') per = 4;
        if (c == 'A') per = 7;
        if (c == 'Z') {
            // The start of the subpath also becomes the current point, so a relative command after
            // the 'z' counts from there.
            lineTo(startX, startY);
            continue;
        }
        for (size_t k = 0; k + per <= n.size(); k += per) {
            const double* p = &n[k];
            // Taken once per set: the points of a relative curve all count from the segment's
            // start, not from one another, while the next set counts from this one's end.
            const double ox = rel ? x : 0, oy = rel ? y : 0;
            switch (c) {
                case 'M':
                    // Only the first pair moves; further pairs are lines, so "M 0 0 10 0" has a
                    // length of 10. The start for a later 'z' stays at the first pair.
                    if (k == 0) {
                        x = p[0] + ox;
                        y = p[1] + oy;
                        startX = x;
                        startY = y;
                        o.Add(x, y);
                    } else {
                        lineTo(p[0] + ox, p[1] + oy);
                    }
                    break;
                case 'H':
                    lineTo(p[0] + (rel ? x : 0), y);
                    break;
                case 'V':
                    lineTo(x, p[0] + (rel ? y : 0));
                    break;
                case 'C':
                case 'S':
                case 'Q': {
                    // From (0, 0), "c 0 10 10 10 10 0" adds 10 + 10 + 10 = 30. x and y must wait
                    // until the end, as px and py carry the walk between control points.
                    double px = x, py = y;
                    for (size_t q = 0; q < per; q += 2) {
                        const double qx = p[q] + ox, qy = p[q + 1] + oy;
                        o.length += Distance(px, py, qx, qy);
                        o.Add(qx, qy);
                        px = qx;
                        py = qy;
                    }
                    x = px;
                    y = py;
                    break;
                }
                case 'A': {
                    const double ex = p[5] + ox, ey = p[6] + oy;
                    const double chord = Distance(x, y, ex, ey);
                    const double r = std::max(std::abs(p[0]), std::abs(p[1]));
                    const bool large = p[3] != 0;
                    // A small arc over a chord of 10 counts 15.7; a large one of radius 10 over
                    // the same chord counts 62.8. SVG enlarges radii too short to span the chord,
                    // so the half circle on the chord remains the lower limit.
                    o.length += large ? std::max(2 * kPi * r, kPi * chord / 2) : kPi * chord / 2;
                    // The box is a square with this reach around the arc's start, not the arc's
                    // exact extent.
                    const double reach = large ? std::max(r, chord) : chord;
                    o.Add(x - reach, y - reach);
                    o.Add(x + reach, y + reach);
                    x = ex;
                    y = ey;
                    o.Add(x, y);
                    break;
                }
                default:  // L, T
                    lineTo(p[0] + ox, p[1] + oy);
                    break;
            }
        }
    }
}

bool IsShape(std::string_view name) {
    return name == "rect" || name == "circle" || name == "ellipse" || name == "line" || name == "polyline" ||
           name == "polygon" || name == "path";
}

Outline ShapeOutline(const Tag& tag) {
    Outline o;
    const std::string_view n = tag.name;
    if (n == "rect") {
        const double x = tag.Number("x"), y = tag.Number("y");
        const double w = std::abs(tag.Number("width")), h = std::abs(tag.Number("height"));
        // Corner radii are not read, as rounding only shortens the outline. A 10 by 5 rectangle
        // counts 30.
        o.length = 2 * (w + h);
        o.Add(x, y);
        o.Add(x + w, y + h);
    } else if (n == "circle" || n == "ellipse") {
        const double cx = tag.Number("cx"), cy = tag.Number("cy");
        const double rx = std::abs(n == "circle" ? tag.Number("r") : tag.Number("rx"));
        const double ry = std::abs(n == "circle" ? tag.Number("r") : tag.Number("ry"));
        // The circle on the longer radius is never shorter than the ellipse inside it: rx 10 with
        // ry 2 counts 62.8.
        o.length = 2 * kPi * std::max(rx, ry);
        o.Add(cx - rx, cy - ry);
        o.Add(cx + rx, cy + ry);
    } else if (n == "line") {
        const double x1 = tag.Number("x1"), y1 = tag.Number("y1"), x2 = tag.Number("x2"), y2 = tag.Number("y2");
        o.length = Distance(x1, y1, x2, y2);
        o.Add(x1, y1);
        o.Add(x2, y2);
    } else if (n == "polyline" || n == "polygon") {
        // The explicit limit replaces the default of 64 numbers, which would cut the list after 32
        // points.
        if (const auto pts = tag.Get("points")) PolyOutline(Numbers(*pts, 1u << 20), n == "polygon", o);
    } else if (const auto d = tag.Get("d")) {
        PathOutline(*d, o);
    }
    return o;
}

// The picture's own box: its viewBox, else its width and height.
std::array<double, 4> PictureBox(const Tag& svg) {
    if (const auto vb = svg.Get("viewBox")) {
        const std::vector<double> n = Numbers(*vb, 4);
        // Both sides must be above 0 because Scan divides by the box's area; the fallback of 1
        // below keeps to the same rule.
        if (n.size() == 4 && n[2] > 0 && n[3] > 0) return {n[0], n[1], n[2], n[3]};
    }
    const double w = svg.Number("width", 0), h = svg.Number("height", 0);
    return {0, 0, w > 0 ? w : 1, h > 0 ? h : 1};
}

// A whole number as it stands, a huge one in powers of ten.
std::string Count(double v) {
    // llround cannot hold values beyond about 9.2e18. NaN fails this comparison, so it goes
    // through the stream like the huge numbers, where 2e20 becomes "2e+20".
    if (v < 1e15) return std::to_string(std::llround(v));
    std::ostringstream out;
    out.precision(3);
    out << v;
    return out.str();
}

}  // namespace

// The text is read the way the rasteriser's own reader does, so that what is counted is what it
// draws: a tag runs from '<' to the next '>' (a comment or a quoted '>' ends there too), tags
// starting with '!' or '?' are skipped, only <g> opens a group whose paint its shapes inherit
// (until </g>), and the paint given on <svg> holds for everything after it.
SvgWork SvgWork::Scan(std::string_view text) {
    SvgWork work;
    // The bottom context is never popped, so groups.back() is valid even when the text closes more
    // groups than it opened.
    std::vector<Context> groups{Context{}};
    std::array<double, 4> box{0, 0, 1, 1};
    // Each shape's box in the picture's units and its passes, shared out once the box is known.
    std::vector<std::array<double, 5>> shapes;
    int depth = 0;
    size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        const size_t end = text.find('>', pos);
        if (end == std::string_view::npos) break;
        const std::string_view inner = text.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        if (inner.empty() || inner[0] == '?' || inner[0] == '!') continue;
        if (inner[0] == '/') {
            // Any closing tag lowers the depth, whatever its name, and a surplus one stops at 0.
            depth = std::max(0, depth - 1);
            if (Trim(inner.substr(1)) == "g" && groups.size() > 1) groups.pop_back();
            continue;
        }
        const bool selfClosing = inner.back() == '/';
        const std::string_view body = selfClosing ? inner.substr(0, inner.size() - 1) : inner;
        size_t nameEnd = 0;
        while (nameEnd < body.size() && !IsSpace(body[nameEnd])) ++nameEnd;
        Tag tag;
        tag.name = body.substr(0, nameEnd);
        ReadAttributes(body.substr(nameEnd), tag);
        // Past the cap the answer is known: the rest need not be read.
        if (++work.elements > kMaxElements) break;
        // A self-closing tag counts at the level it stands on but does not deepen the tags after
        // it.
        work.depth = std::max(work.depth, depth + 1);
        if (!selfClosing) ++depth;
        if (tag.name == "svg") {
            // Each <svg> sets the picture's box anew; the last one scales every shape.
            box = PictureBox(tag);
            Inherit(tag, groups.back());
            continue;
        }
        if (tag.name == "g") {
            // Works on a copy so that the group's paint ends with its </g>. A self-closing group
            // is not pushed, since no closing tag would pop it.
            Context ctx = groups.back();
            Inherit(tag, ctx);
            if (!selfClosing) groups.push_back(ctx);
            continue;
        }
        if (!IsShape(tag.name)) continue;
        Context ctx = groups.back();
        Inherit(tag, ctx);
        const Outline o = ShapeOutline(tag);
        // Outline and period are both in the shape's units, so a scaling transform makes no
        // difference. A line of 100 with the pattern "5" has period 10 and 2 entries, which makes
        // 20.
        if (ctx.stroke && ctx.dashPeriod > 0) work.dashes += o.length / ctx.dashPeriod * ctx.dashEntries;
        if (o.empty()) continue;
        // The box in the picture's units, then the share of the picture it covers.
        const double pad = ctx.stroke ? ctx.strokeWidth / 2 : 0;
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (auto [cx, cy] : {std::pair{o.minX - pad, o.minY - pad}, std::pair{o.maxX + pad, o.minY - pad},
                              std::pair{o.minX - pad, o.maxY + pad}, std::pair{o.maxX + pad, o.maxY + pad}}) {
            // All four corners are transformed, since a rotation or mirroring can make any of them
            // the outermost.
            const auto p = ctx.transform.Apply(cx, cy);
            minX = std::min(minX, p[0]);
            maxX = std::max(maxX, p[0]);
            minY = std::min(minY, p[1]);
            maxY = std::max(maxY, p[1]);
        }
        const int passes = (ctx.fill ? 1 : 0) + (ctx.stroke ? 1 : 0);
        work.passes += static_cast<size_t>(passes);
        shapes.push_back({minX, minY, maxX, maxY, static_cast<double>(passes)});
    }
    for (const auto& [minX, minY, maxX, maxY, passes] : shapes) {
        const double w = std::min(maxX, box[0] + box[2]) - std::max(minX, box[0]);
        const double h = std::min(maxY, box[1] + box[3]) - std::max(minY, box[1]);
        // Only the part inside the picture counts, and at most the whole of it. A filled and
        // stroked shape over a quarter of the picture adds 0.25 * 2 = 0.5.
        const double share = w > 0 && h > 0 ? std::min(1.0, w * h / (box[2] * box[3])) : 0.0;
        if (std::isfinite(share)) work.coverage += share * passes;
    }
    return work;
}

std::optional<std::string> SvgWork::Refusal(double widthPx, double heightPx) const {
    // Must be tested first: Scan stops reading once this cap is passed, so its other totals are
    // then incomplete.
    if (elements > kMaxElements) {
        return "has more than the " + std::to_string(kMaxElements) + " elements a picture may have";
    }
    if (depth > kMaxDepth) {
        return "nests its elements " + std::to_string(depth) + " deep, more than the " + std::to_string(kMaxDepth) +
               " a picture may";
    }
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too. The checks below keep this form.
    if (!(dashes <= kMaxDashes)) {
        return "has strokes of about " + Count(dashes) + " dashes, more than the " + Count(kMaxDashes) +
               " a picture may have";
    }
    if (!(coverage <= kMaxCoverage)) {
        return "covers itself about " + Count(coverage) + " times over, more than the " + Count(kMaxCoverage) +
               " a picture may";
    }
    // A side below 1 counts as 1, so a zero size cannot bring the products below to nothing.
    const double pixels = std::max(1.0, widthPx) * std::max(1.0, heightPx);
    // At 4096 x 4096, about 16.8 million pixels, this cap allows a coverage of about 14.9, well
    // before the one above applies.
    if (!(coverage * pixels <= kMaxFilledPixels)) {
        return "would fill about " + Count(coverage * pixels) + " pixels at " + Count(widthPx) + "x" +
               Count(heightPx) + ", more than the " + Count(kMaxFilledPixels) + " a picture may";
    }
    // At 4096 x 4096 this lets 596 passes through and refuses 597, however little each shape
    // covers.
    if (!(static_cast<double>(passes) * pixels <= kMaxWalkedPixels)) {
        return "would walk about " + Count(static_cast<double>(passes) * pixels) + " pixels at " +
               Count(widthPx) + "x" + Count(heightPx) + ", more than the " + Count(kMaxWalkedPixels) +
               " a picture may";
    }
    return std::nullopt;
}

}  // namespace engine
