#pragma once

#include <array>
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

    // The seven arrays of a clip, as the lecture scene keeps them, to be put right.
    struct Arrays {
        std::vector<std::string>* contents;
        std::vector<double>* timeStart;
        std::vector<double>* timeEnd;
        std::vector<float>* xMin;
        std::vector<float>* yMin;
        std::vector<float>* xMax;
        std::vector<float>* yMax;
        View view() const { return {contents, timeStart, timeEnd, xMin, yMin, xMax, yMax}; }
    };
    // The files the arrays were read from, in the order of Arrays (for the log).
    using Files = std::array<std::string, 7>;

    // Takes out every entry that cannot be shown (a bad number, a window that ends before it
    // starts, an entry some file lacks), so that the search, which looks only a few entries
    // ahead, steps over sound entries alone and a run of damaged ones cannot hide the rest of
    // the clip. Each file at fault gets one log line naming it and its first bad lines. A file
    // with no lines at all is left to its reader, which has logged it; nothing is shown then.
    // Returns how many entries were taken out.
    static size_t DropUnshowable(const Arrays& a, const Files& files);

    struct Match {
        int offset;  // 0, 1 or 2 from the search base
        size_t entry;
    };
    // The first of entries base, base+1 and base+2 whose span (both ends included) holds t.
    static std::optional<Match> Find(const View& v, size_t base, double t);
};

}  // namespace game
