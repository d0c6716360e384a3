/*
 * Turns a lesson's JSON text into a checked list of steps, each with a subtitle, a box position,
 * actions and a closing pause. Parse works from the outside in: size, syntax, top-level fields,
 * then step by step, handing each action to ParseAction and putting the step and action number in
 * front of the reason that comes back. The first problem ends the parse with one message, and no
 * partial storyboard is returned. Form and order are settled here; whether a leg exists or the
 * lever takes a gear shows up when StoryboardDriver plays the actions. Lectures relies on the clip
 * order that Parse enforces.
 */
#include "tools/lectureclips/Storyboard.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/JsonInput.h"

namespace lectureclips {
namespace {

using engine::JsonInput;
using nlohmann::json;

// %g drops trailing zeros, so a limit of 30.0 reads "30" in a message and 0.1 stays "0.1".
std::string Fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// One action object: exactly one known key.
std::optional<Action> ParseAction(const json& a, std::string& why) {
    // With exactly one key, begin() below is valid and there is no question which action comes
    // first: order comes from the array, not from keys within an object.
    if (!a.is_object() || a.size() != 1) {
        why = "must be an object with one key, not " + JsonInput::Shown(a);
        return std::nullopt;
    }
    const std::string key = a.begin().key();
    const json& v = a.begin().value();
    Action out;
    // Shared by both pedals; it captures by reference, so it fills the same `out` and `why` as the
    // branches below.
    auto upDown = [&](Action::Kind kind) -> std::optional<Action> {
        if (!v.is_string() || (v != "down" && v != "up")) {
            why = "\"" + key + "\" must be \"down\" or \"up\", not " + JsonInput::Shown(v);
            return std::nullopt;
        }
        out.kind = kind;
        out.down = v == "down";
        return out;
    };
    if (key == "brake") return upDown(Action::Kind::Brake);
    if (key == "accel") return upDown(Action::Kind::Accel);
    if (key == "lever") {
        if (!v.is_string() || (v != "p" && v != "r" && v != "n" && v != "d")) {
            why = "\"lever\" must be one of \"p\", \"r\", \"n\", \"d\", not " + JsonInput::Shown(v);
            return std::nullopt;
        }
        out.kind = Action::Kind::Lever;
        out.gear = v.get<std::string>();
        return out;
    }
    if (key == "wheel") {
        // Centre is a kind of its own, not 0 degrees: the driver lets go of the wheel at the end
        // of it, while "wheel": 0 straightens the wheel and keeps hold.
        if (v.is_string() && v == "centre") {
            out.kind = Action::Kind::Centre;
            return out;
        }
        // These are front-wheel degrees. The driver multiplies by 520/45, so 45 here becomes 520
        // degrees at the steering wheel.
        const auto deg = JsonInput::Number(v, -45, 45);
        if (!deg) {
            why = "\"wheel\" must be \"centre\" or degrees from -45 to 45, not " + JsonInput::Shown(v);
            return std::nullopt;
        }
        out.kind = Action::Kind::Wheel;
        out.wheelDeg = static_cast<float>(*deg);
        return out;
    }
    if (key == "hold") {
        const auto s = JsonInput::Number(v, 0.1, Storyboard::kMaxHoldSec);
        if (!s) {
            why = "\"hold\" must be seconds from 0.1 to " + Fmt(Storyboard::kMaxHoldSec) + ", not " +
                  JsonInput::Shown(v);
            return std::nullopt;
        }
        out.kind = Action::Kind::Hold;
        out.seconds = *s;
        return out;
    }
    if (key == "drive" || key == "creep") {
        // The upper bound keeps the cast to int in range; it is not the path's length, which
        // StartRun checks against its legs.
        const auto leg = JsonInput::Integer(v, 0, 10000);
        if (!leg) {
            why = "\"" + key + "\" must be a leg number from 0, not " + JsonInput::Shown(v);
            return std::nullopt;
        }
        out.kind = Action::Kind::Drive;
        out.creep = key == "creep";
        out.leg = static_cast<int>(*leg);
        return out;
    }
    if (key == "wait") {
        // StoryboardDriver::After compares these same words. One accepted here but unknown there
        // would never count as done and would run into the wait limit.
        if (!v.is_string() || (v != "stopped" && v != "countdown" && v != "cleared")) {
            why = "\"wait\" must be \"stopped\", \"countdown\" or \"cleared\", not " + JsonInput::Shown(v);
            return std::nullopt;
        }
        out.kind = Action::Kind::Wait;
        out.until = v.get<std::string>();
        return out;
    }
    why = "has an unknown key \"" + key + "\"";
    return std::nullopt;
}

}  // namespace

std::string Action::Describe() const {
    switch (kind) {
        case Kind::Brake: return std::string("brake ") + (down ? "down" : "up");
        case Kind::Accel: return std::string("accelerator ") + (down ? "down" : "up");
        case Kind::Lever: return "lever to " + gear;
        case Kind::Wheel: return "wheel to " + Fmt(wheelDeg);
        case Kind::Centre: return "wheel to centre";
        case Kind::Hold: return "hold " + Fmt(seconds) + " s";
        case Kind::Drive: return (creep ? "creep to the end of leg " : "drive to a stop at the end of leg ") + std::to_string(leg);
        case Kind::Wait: return "wait until " + until;
    }
    return "?";
}

// Compares with the last entry only, so each clip comes out once because its steps are adjacent.
// Steps in clips A, A, B give A, B; a hand-built A, B, A would give A twice.
std::vector<std::string> Storyboard::Lectures() const {
    std::vector<std::string> out;
    for (const Step& s : steps)
        if (out.empty() || out.back() != s.lecture) out.push_back(s.lecture);
    return out;
}

std::optional<Storyboard> Storyboard::Parse(std::string_view text, const std::string& stage, int clips,
                                            std::string& error) {
    // Checked before parsing, so oversized text costs no parse; exactly kMaxFileBytes still
    // passes.
    if (text.size() > kMaxFileBytes) {
        error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    std::string parseError;
    const auto doc = JsonInput::Parse(text, parseError);
    if (!doc) {
        error = parseError;
        return std::nullopt;
    }
    if (!doc->is_object()) {
        error = "must be an object, not " + std::string(JsonInput::TypeName(*doc));
        return std::nullopt;
    }
    // A misspelt field is reported by its own name here, before the checks below could call the
    // right one missing.
    for (const auto& [key, value] : doc->items()) {
        (void)value;
        if (key != "stage" && key != "steps") {
            error = "unknown field \"" + key + "\"";
            return std::nullopt;
        }
    }
    // contains() must come first: operator[] on a const json object requires the key to exist.
    if (!doc->contains("stage") || !(*doc)["stage"].is_string() || (*doc)["stage"] != stage) {
        error = "\"stage\" must be \"" + stage + "\"";
        return std::nullopt;
    }
    const json* steps = doc->contains("steps") ? &(*doc)["steps"] : nullptr;
    if (!steps || !steps->is_array() || steps->empty() || steps->size() > kMaxSteps) {
        error = "\"steps\" must be an array of 1 to " + std::to_string(kMaxSteps) + " steps";
        return std::nullopt;
    }
    Storyboard board;
    board.stage = stage;
    // `clip` is the clip being read and `entry` the last entry accepted in it. `entry` is 0 here
    // only until the first step is accepted.
    int clip = 1;
    int entry = 0;
    for (size_t i = 0; i < steps->size(); ++i) {
        const json& s = (*steps)[i];
        const std::string where = "step " + std::to_string(i + 1) + ": ";
        if (!s.is_object()) {
            error = where + "must be an object";
            return std::nullopt;
        }
        for (const auto& [key, value] : s.items()) {
            (void)value;
            if (key != "subtitle" && key != "box" && key != "actions" && key != "after") {
                error = where + "unknown field \"" + key + "\"";
                return std::nullopt;
            }
        }
        Step step;
        // "1_1_2/3": entry 3 of clip 1_1_2. Steps run through each clip's entries in order, and
        // through the lesson's clips in order.
        const std::string next = stage + "_" + std::to_string(clip) + "/" + std::to_string(entry + 1);
        const std::string nextClip = stage + "_" + std::to_string(clip + 1) + "/1";
        const json* sub = s.contains("subtitle") ? &s["subtitle"] : nullptr;
        // Two subtitles can be right: the next entry, or entry 1 of the next clip. After 1_1_2/3
        // in a lesson of three clips, those are 1_1_2/4 and 1_1_3/1; in a lesson of two, just the
        // former. The first step has no choice, since clip 1 can't be left before it has an entry.
        if (!sub || !sub->is_string() || (*sub != next && (entry == 0 || *sub != nextClip) ) ||
            (*sub == nextClip && clip + 1 > clips)) {
            error = where + "\"subtitle\" must be \"" + next + "\"" +
                    (entry > 0 && clip < clips ? " or \"" + nextClip + "\"" : std::string()) + ", not " +
                    (sub ? JsonInput::Shown(*sub) : std::string("missing"));
            return std::nullopt;
        }
        // Moving on resets `entry` to 0 so that the shared increment below makes it 1: 1_1_3/1
        // after 1_1_2/3 gives lecture 1_1_3, entry 1.
        if (*sub == nextClip) {
            ++clip;
            entry = 0;
        }
        ++entry;
        step.lecture = stage + "_" + std::to_string(clip);
        step.entry = entry;
        if (s.contains("box")) {
            const json& b = s["box"];
            if (!b.is_string() || (b != "top" && b != "bottom")) {
                error = where + "\"box\" must be \"top\" or \"bottom\", not " + JsonInput::Shown(b);
                return std::nullopt;
            }
            step.top = b == "top";
        }
        const json* actions = s.contains("actions") ? &s["actions"] : nullptr;
        // The array must be present but may be empty, for a step that just shows its subtitle.
        if (!actions || !actions->is_array() || actions->size() > kMaxActions) {
            error = where + "\"actions\" must be an array of at most " + std::to_string(kMaxActions) + " actions";
            return std::nullopt;
        }
        for (size_t k = 0; k < actions->size(); ++k) {
            std::string why;
            auto a = ParseAction((*actions)[k], why);
            if (!a) {
                error = where + "action " + std::to_string(k + 1) + " " + why;
                return std::nullopt;
            }
            step.actions.push_back(*a);
        }
        const json* after = s.contains("after") ? &s["after"] : nullptr;
        // A missing field and a bad number both end up as nullopt, so one check covers them. The
        // lower limit equals the floor in ReadingSeconds.
        const auto sec = after ? JsonInput::Number(*after, 2.0, kMaxAfterSec) : std::nullopt;
        if (!sec) {
            error = where + "\"after\" must be seconds from 2 to " + Fmt(kMaxAfterSec) + ", not " +
                    (after ? JsonInput::Shown(*after) : std::string("missing"));
            return std::nullopt;
        }
        step.afterSec = *sec;
        board.steps.push_back(std::move(step));
    }
    // `clip` rises by one at a time and never past `clips`, so for a lesson with clips a mismatch
    // means the last ones have no steps.
    if (clip != clips) {
        error = "the steps cover " + std::to_string(clip) + " of the lesson's " + std::to_string(clips) +
                " clips";
        return std::nullopt;
    }
    return board;
}

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so "é", two bytes long,
// counts once.
double ReadingSeconds(std::string_view utf8Text) {
    size_t chars = 0;
    for (unsigned char c : utf8Text)
        if ((c & 0xC0) != 0x80) ++chars;
    // 45 characters give 3 s; 30 or fewer, including empty text, give 2 s.
    return std::max(2.0, static_cast<double>(chars) / 15.0);
}

}  // namespace lectureclips
