/*
 * Turns the lines of a clip's seven subtitle files into parallel arrays, weeds out entries that
 * cannot be shown, and finds the entry for a playback time. Contents, Times and Anchors keep a bad
 * number as NaN, so entry numbers still match file lines. DropUnshowable belongs next, while they
 * match: it logs the faults and closes the gaps in all seven arrays alike. Find then searches from
 * a base its caller chooses. Nothing is stored here between calls.
 */
#include "game/Video/SubtitleTrack.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/Main/ContentText.h"

namespace game {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

size_t Lines(const std::vector<std::string>& lines) {
    return std::min(lines.size(), SubtitleTrack::kMaxLines);
}

// A damaged file may have a bad number on every line; its one log line names the first few.
constexpr size_t kBadLinesNamed = 4;

// What is wrong with a time; null when a subtitle can have it.
const char* TimeFault(double t) {
    // NaN has to be tested first: it compares false with everything and would pass the two range
    // checks below.
    if (std::isnan(t)) return "is not a decimal number";
    if (t < 0) return "is negative";
    if (t >= SubtitleTrack::kTrailingTime) return "is 999 s or more";
    return nullptr;
}

// What is wrong with an anchor; null when it lies on the picture.
const char* AnchorFault(float a) {
    if (std::isnan(a)) return "is not a decimal number";
    if (!(a >= 0.0f && a <= 1.0f)) return "is outside 0 to 1";
    return nullptr;
}

// The bad lines of one file, for its log line.
struct FileFaults {
    std::vector<std::string> named;
    size_t count = 0;
    void Add(size_t entry, const char* why) {
        ++count;
        // Entry k is line k + 1 of the file: line 1 is its header.
        if (named.size() < kBadLinesNamed) named.push_back("line " + std::to_string(entry + 1) + " " + why);
    }
};

// Rebuilds one array as header, kept entries, trailing values. With kept {1, 3, 5} a time array
// becomes -100, t1, t3, t5, 999, 999, 999. The array must not be empty, since entry 0 is read
// unconditionally.
template <typename T>
void Keep(std::vector<T>& array, const std::vector<size_t>& kept, size_t trailing, T trailingValue) {
    std::vector<T> out;
    out.reserve(kept.size() + 1 + trailing);
    out.push_back(array[0]);
    for (size_t k : kept) out.push_back(array[k]);
    out.insert(out.end(), trailing, trailingValue);
    array = std::move(out);
}

}  // namespace

std::string SubtitleTrack::Text(std::string line) {
    return ContentText::MultiLineEntry(std::move(line));
}

double SubtitleTrack::Number(std::string_view line) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!line.empty() && space(line.front())) line.remove_prefix(1);
    while (!line.empty() && space(line.back())) line.remove_suffix(1);
    // from_chars does not accept a leading plus sign, so it is taken off here.
    if (!line.empty() && line.front() == '+') line.remove_prefix(1);
    if (line.empty()) return kNaN;
    double v = 0;
    const auto [end, ec] =
        std::from_chars(line.data(), line.data() + line.size(), v, std::chars_format::fixed);
    // The whole line must be used up: "1,5" stops at the comma and "1e3" at the e, and both give
    // NaN.
    if (ec != std::errc() || end != line.data() + line.size() || !std::isfinite(v)) return kNaN;
    return v;
}

std::vector<std::string> SubtitleTrack::Contents(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    const size_t n = Lines(lines);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(Text(lines[i]));
    return out;
}

std::vector<double> SubtitleTrack::Times(const std::vector<std::string>& lines) {
    const size_t n = Lines(lines);
    // Filling everything with the trailing value first leaves the last three entries right: 4
    // lines give 7 entries, of which 0 to 3 are overwritten.
    std::vector<double> out(n + kTrailing, kTrailingTime);
    if (n == 0) return out;
    out[0] = kHeaderTime;
    for (size_t i = 1; i < n; ++i) out[i] = Number(lines[i]);
    return out;
}

std::vector<float> SubtitleTrack::Anchors(const std::vector<std::string>& lines) {
    const size_t n = Lines(lines);
    // The trailing zeros would pass as anchors; Entries keeps them out by taking kTrailing off the
    // array size.
    std::vector<float> out(n + kTrailing, 0.0f);
    if (n == 0) return out;
    out[0] = static_cast<float>(kHeaderTime);
    for (size_t i = 1; i < n; ++i) out[i] = static_cast<float>(Number(lines[i]));
    return out;
}

size_t SubtitleTrack::Entries(const View& v) {
    // The sizes are unsigned, so an array shorter than the trailing part must give 0 instead of
    // wrapping round.
    auto lines = [](size_t arraySize) { return arraySize >= kTrailing ? arraySize - kTrailing : 0; };
    size_t n = v.contents->size();
    n = std::min(n, lines(v.timeStart->size()));
    n = std::min(n, lines(v.timeEnd->size()));
    n = std::min(n, lines(v.xMin->size()));
    n = std::min(n, lines(v.yMin->size()));
    n = std::min(n, lines(v.xMax->size()));
    n = std::min(n, lines(v.yMax->size()));
    return n;
}

bool SubtitleTrack::Showable(const View& v, size_t k) {
    if (k == 0 || k >= Entries(v)) return false;
    const double start = (*v.timeStart)[k], end = (*v.timeEnd)[k];
    // The comparisons are negated so that a NaN on either side rejects the entry.
    if (!(start >= 0) || !(end >= start) || !(end < kTrailingTime)) return false;
    const float x0 = (*v.xMin)[k], y0 = (*v.yMin)[k], x1 = (*v.xMax)[k], y1 = (*v.yMax)[k];
    auto unit = [](float a) { return a >= 0.0f && a <= 1.0f; };
    return unit(x0) && unit(y0) && unit(x1) && unit(y1) && x0 <= x1 && y0 <= y1;
}

size_t SubtitleTrack::DropUnshowable(const Arrays& a, const Files& files) {
    const View v = a.view();
    auto lines = [](size_t arraySize) { return arraySize >= kTrailing ? arraySize - kTrailing : 0; };
    const std::array<size_t, 7> counts{
        a.contents->size(),    lines(a.timeStart->size()), lines(a.timeEnd->size()), lines(a.xMin->size()),
        lines(a.yMin->size()), lines(a.xMax->size()),      lines(a.yMax->size())};
    // A missing or empty file has been named by its reader already, and nothing can be shown.
    if (*std::min_element(counts.begin(), counts.end()) == 0) return 0;

    // Slot i belongs to files[i]: 0 the text, 1 and 2 the times, 3 to 6 the anchors. Slot 0 gets
    // no bad lines, so the text file is named only for being short.
    std::array<FileFaults, 7> faults;
    std::vector<size_t> kept;
    const size_t n = Entries(v);
    for (size_t k = 1; k < n; ++k) {
        if (Showable(v, k)) {
            kept.push_back(k);
            continue;
        }
        const double start = (*a.timeStart)[k], end = (*a.timeEnd)[k];
        const char* startFault = TimeFault(start);
        const char* endFault = TimeFault(end);
        if (startFault) faults[1].Add(k, startFault);
        if (endFault) faults[2].Add(k, endFault);
        // The order is judged only when both times are sound, so no file counts the same entry
        // twice. An entry from 12 to 10 is blamed on the end file.
        if (!startFault && !endFault && end < start) faults[2].Add(k, "ends before the entry starts");
        const std::array<float, 4> anchors{(*a.xMin)[k], (*a.yMin)[k], (*a.xMax)[k], (*a.yMax)[k]};
        for (size_t i = 0; i < 4; ++i)
            if (const char* why = AnchorFault(anchors[i])) faults[3 + i].Add(k, why);
        if (!AnchorFault(anchors[0]) && !AnchorFault(anchors[2]) && anchors[0] > anchors[2])
            faults[5].Add(k, "is below the minimum");
        if (!AnchorFault(anchors[1]) && !AnchorFault(anchors[3]) && anchors[1] > anchors[3])
            faults[6].Add(k, "is below the minimum");
    }

    const size_t longest = *std::max_element(counts.begin(), counts.end());
    for (size_t i = 0; i < files.size(); ++i) {
        std::string why;
        if (faults[i].count) {
            why = std::to_string(faults[i].count) + " bad line(s) (";
            for (size_t j = 0; j < faults[i].named.size(); ++j) why += (j ? ", " : "") + faults[i].named[j];
            // The dots show that more lines are bad than are named: with 6 bad lines, four are
            // listed.
            why += faults[i].count > faults[i].named.size() ? ", ...)" : ")";
            why += ", not shown";
        }
        if (counts[i] < longest) {
            if (!why.empty()) why += "; ";
            why += "has " + std::to_string(counts[i]) + " of the " + std::to_string(longest) +
                   " lines of its clip's files, the entries it lacks are not shown";
        }
        if (!why.empty()) engine::Log::Warning("subtitle file " + files[i] + ": " + why);
    }

    // Entry 0 is the header and does not count: 6 shared lines with 3 entries kept give 2 dropped.
    // Entries beyond the shortest file are cut by Keep but not counted here.
    const size_t dropped = n > 0 ? n - 1 - kept.size() : 0;
    if (dropped == 0 && std::all_of(counts.begin(), counts.end(), [&](size_t c) { return c == longest; }))
        return 0;
    Keep(*a.contents, kept, 0, std::string());
    Keep(*a.timeStart, kept, kTrailing, kTrailingTime);
    Keep(*a.timeEnd, kept, kTrailing, kTrailingTime);
    for (std::vector<float>* anchor : {a.xMin, a.yMin, a.xMax, a.yMax}) Keep(*anchor, kept, kTrailing, 0.0f);
    return dropped;
}

// With spans 0-2, 3-5 and 6-8 in entries 1 to 3 and base 1, t = 4 gives offset 1, entry 2, and t =
// 2.5 gives nothing. Where one span ends as the next starts, the earlier entry wins. From base 0
// the header is skipped, so only entries 1 and 2 are tried.
std::optional<SubtitleTrack::Match> SubtitleTrack::Find(const View& v, size_t base, double t) {
    for (int i = 0; i < 3; ++i) {
        const size_t k = base + static_cast<size_t>(i);
        if (!Showable(v, k)) continue;
        if ((*v.timeStart)[k] <= t && (*v.timeEnd)[k] >= t) return Match{i, k};
    }
    return std::nullopt;
}

}  // namespace game
