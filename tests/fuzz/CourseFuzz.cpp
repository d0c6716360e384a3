// The course loader on any bytes: it never crashes, hangs or throws, and a course it accepts
// holds only finite numbers in the ranges the physics and the drawing can take.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "game/StageGame/Course.h"
#include "support/FuzzCheck.h"

namespace {

// The bound is inclusive and applies to both signs: -100000 passes, 100001 fails, and so do NaN
// and infinity.
bool Sane(float v) {
    return std::isfinite(v) && std::fabs(v) <= 1e5f;
}
bool Sane(engine::Vec2 v) {
    return Sane(v.x) && Sane(v.y);
}
// A zero width or height passes, a negative one does not. Rotation has only the general bound, so
// 725 degrees is accepted.
bool Sane(const game::CourseRect& r) {
    return Sane(r.pos) && Sane(r.size) && r.size.x >= 0 && r.size.y >= 0 && Sane(r.rotationDeg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderrEnabled(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::CourseParseResult parsed = game::Course::Parse(text);
    // Comparing the two flags with != works as an exclusive or: a course together with an error
    // fails, and so does neither.
    FUZZ_CHECK(parsed.course.has_value() != !parsed.error.empty(), "a result is a course or an error");
    if (!parsed.course) return 0;
    const game::Course& c = *parsed.course;
    for (const auto& p : c.paved) FUZZ_CHECK(Sane(p.min) && Sane(p.max), "paved area in range");
    for (const auto& s : c.pavedStrips) FUZZ_CHECK(Sane(s), "paved strip in range");
    // rfind from position 0 can match only at the start, making this a prefix test: "down_x"
    // passes, "slowdown" fails.
    FUZZ_CHECK(
        c.popupArrow.empty() || c.popupArrow.rfind("down", 0) == 0 || c.popupArrow.rfind("ahead", 0) == 0,
        "pop-up arrow one of the known");
    for (const auto& o : c.obstacles) {
        FUZZ_CHECK(Sane(o.rect), "obstacle in range");
        FUZZ_CHECK(o.color >= 0 && o.color <= 9, "car colour 0..9");
        // Corners are derived values, so they need only be finite, not within 1e5.
        for (const auto& corner : o.rect.Corners())
            FUZZ_CHECK(std::isfinite(corner.x) && std::isfinite(corner.y), "corners finite");
    }
    for (const auto& m : c.markings) {
        FUZZ_CHECK(Sane(m.from) && Sane(m.to) && Sane(m.rect), "marking in range");
        // Unlike a rectangle's sides, zero is refused here.
        FUZZ_CHECK(Sane(m.width) && m.width > 0 && Sane(m.length) && m.length > 0, "marking sizes");
    }
    FUZZ_CHECK(Sane(c.firstTarget.rect) && Sane(c.finalTarget.rect), "targets in range");
    for (const auto& leg : c.autopilot) FUZZ_CHECK(Sane(leg.to) && Sane(leg.speed), "path leg in range");
    return 0;
}
