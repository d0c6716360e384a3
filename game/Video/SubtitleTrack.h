#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The rules of a clip's subtitle files, on lines already read: how each of the seven files is
// parsed, when an entry may be shown at all, and the search for the entry of a playback time.
// Pure functions: the lecture scene keeps the arrays, these only read and build them.
class SubtitleTrack {
public:
    // Files with more lines than this are cut there: a lecture clip has a handful of subtitles.
    static constexpr size_t kMaxLines = 1000;
    // The header sentinel and the three trailing ones of the time arrays.
    static constexpr double kHeaderTime = -100;
    static constexpr double kTrailingTime = 999;
    static constexpr size_t kTrailing = 3;

    // The text treatment of a subtitle line: every '"' at either end removed, then each
    // backslash-n pair made a line break.
    static std::string Text(std::string line);
    // A decimal number with a '.' as its separator, whatever the device's regional settings;
    // white space around it is allowed. Anything else, and infinities, give NaN.
    static double Number(std::string_view line);

    // The arrays as the lecture scene stores them (lines of n give n + 3 entries for times and
    // anchors): entry 0 the header sentinel, entries 1..n-1 the lines, then the trailing ones.
    static std::vector<std::string> Contents(const std::vector<std::string>& lines);
    static std::vector<double> Times(const std::vector<std::string>& lines);
    static std::vector<float> Anchors(const std::vector<std::string>& lines);

    // What one lookup needs of the seven arrays.
    struct View {
        const std::vector<std::string>* contents;
        const std::vector<double>* timeStart;
        const std::vector<double>* timeEnd;
        const std::vector<float>* xMin;
        const std::vector<float>* yMin;
        const std::vector<float>* xMax;
        const std::vector<float>* yMax;
    };

    // Entries 1 .. Entries()-1 are the ones all seven files have: files of different lengths
    // show only the entries they share, and never read past an array's end.
    static size_t Entries(const View& v);
    // Entry k can be shown: all seven files have it, its times are numbers with start <= end,
    // and its anchors are numbers in 0..1 with min <= max.
    static bool Showable(const View& v, size_t k);

    struct Match {
        int offset;  // 0, 1 or 2 from the search base
        size_t entry;
    };
    // The first of entries base, base+1 and base+2 whose span (both ends included) holds t.
    static std::optional<Match> Find(const View& v, size_t base, double t);
};

}  // namespace game
