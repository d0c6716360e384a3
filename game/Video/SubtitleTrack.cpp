#include "game/Video/SubtitleTrack.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "game/Main/ContentText.h"

namespace game {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

size_t Lines(const std::vector<std::string>& lines) {
    return std::min(lines.size(), SubtitleTrack::kMaxLines);
}

}  // namespace

std::string SubtitleTrack::Text(std::string line) {
    return ContentText::MultiLineEntry(std::move(line));
}

double SubtitleTrack::Number(std::string_view line) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!line.empty() && space(line.front())) line.remove_prefix(1);
    while (!line.empty() && space(line.back())) line.remove_suffix(1);
    if (!line.empty() && line.front() == '+') line.remove_prefix(1);
    if (line.empty()) return kNaN;
    double v = 0;
    const auto [end, ec] =
        std::from_chars(line.data(), line.data() + line.size(), v, std::chars_format::fixed);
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
    std::vector<double> out(n + kTrailing, kTrailingTime);
    if (n == 0) return out;
    out[0] = kHeaderTime;
    for (size_t i = 1; i < n; ++i) out[i] = Number(lines[i]);
    return out;
}

std::vector<float> SubtitleTrack::Anchors(const std::vector<std::string>& lines) {
    const size_t n = Lines(lines);
    std::vector<float> out(n + kTrailing, 0.0f);
    if (n == 0) return out;
    out[0] = static_cast<float>(kHeaderTime);
    for (size_t i = 1; i < n; ++i) out[i] = static_cast<float>(Number(lines[i]));
    return out;
}

size_t SubtitleTrack::Entries(const View& v) {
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
    if (!(start >= 0) || !(end >= start) || !(end < kTrailingTime)) return false;
    const float x0 = (*v.xMin)[k], y0 = (*v.yMin)[k], x1 = (*v.xMax)[k], y1 = (*v.yMax)[k];
    auto unit = [](float a) { return a >= 0.0f && a <= 1.0f; };
    return unit(x0) && unit(y0) && unit(x1) && unit(y1) && x0 <= x1 && y0 <= y1;
}

std::optional<SubtitleTrack::Match> SubtitleTrack::Find(const View& v, size_t base, double t) {
    for (int i = 0; i < 3; ++i) {
        const size_t k = base + static_cast<size_t>(i);
        if (!Showable(v, k)) continue;
        if ((*v.timeStart)[k] <= t && (*v.timeEnd)[k] >= t) return Match{i, k};
    }
    return std::nullopt;
}

}  // namespace game
