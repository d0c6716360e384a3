// A clip's seven subtitle files come from the data folder, which a damaged install or a
// hand-edited copy can fill with anything. The input is the seven files one after another,
// separated by 0x1e bytes; each is split by both reading procedures and parsed as the lecture
// scene parses it, the entries that cannot be shown are taken out, and the lookup is run on every
// search base and many times. It must never read past an array, and never match an entry that is
// not showable; after the clean-up every entry is showable and all seven arrays agree.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/Main/ContentText.h"
#include "game/Video/SubtitleTrack.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using game::ContentText;
    using game::SubtitleTrack;
    engine::Log::SetStderrEnabled(false);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::array<std::string_view, 7> files{};
    for (size_t i = 0; i < files.size(); ++i) {
        const size_t cut = rest.find('\x1e');
        files[i] = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    }
    for (bool android : {true, false}) {
        std::array<ContentText::Lines, 7> lines;
        for (size_t i = 0; i < files.size(); ++i)
            lines[i] = ContentText::Parse(files[i], android).value_or(ContentText::Lines{});
        const auto contents = SubtitleTrack::Contents(lines[0]);
        const auto start = SubtitleTrack::Times(lines[1]);
        const auto end = SubtitleTrack::Times(lines[2]);
        const auto x0 = SubtitleTrack::Anchors(lines[3]);
        const auto y0 = SubtitleTrack::Anchors(lines[4]);
        const auto x1 = SubtitleTrack::Anchors(lines[5]);
        const auto y1 = SubtitleTrack::Anchors(lines[6]);
        FUZZ_CHECK(start.size() == std::min(lines[1].size(), SubtitleTrack::kMaxLines) + 3,
                   "n + 3 time entries");
        FUZZ_CHECK(x0.size() == std::min(lines[3].size(), SubtitleTrack::kMaxLines) + 3,
                   "n + 3 anchor entries");
        const SubtitleTrack::View raw{&contents, &start, &end, &x0, &y0, &x1, &y1};
        size_t showable = 0;
        for (size_t k = 1; k < SubtitleTrack::Entries(raw); ++k)
            showable += SubtitleTrack::Showable(raw, k) ? 1 : 0;
        const bool anyEmpty = contents.empty() || start.size() == 3 || end.size() == 3 || x0.size() == 3 ||
                              y0.size() == 3 || x1.size() == 3 || y1.size() == 3;
        auto sound = contents;
        auto soundStart = start, soundEnd = end;
        auto sx0 = x0, sy0 = y0, sx1 = x1, sy1 = y1;
        const size_t dropped =
            SubtitleTrack::DropUnshowable({&sound, &soundStart, &soundEnd, &sx0, &sy0, &sx1, &sy1},
                                          {"c", "s", "e", "x0", "y0", "x1", "y1"});
        const SubtitleTrack::View cleaned{&sound, &soundStart, &soundEnd, &sx0, &sy0, &sx1, &sy1};
        if (!anyEmpty) {
            FUZZ_CHECK(SubtitleTrack::Entries(cleaned) == showable + 1, "every showable entry kept");
            FUZZ_CHECK(soundStart.size() == sound.size() + 3 && sy1.size() == sound.size() + 3,
                       "the seven arrays agree");
            for (size_t k = 1; k < SubtitleTrack::Entries(cleaned); ++k)
                FUZZ_CHECK(SubtitleTrack::Showable(cleaned, k), "only showable entries are left");
        } else {
            FUZZ_CHECK(dropped == 0 && sound == contents, "a missing file is left to its reader");
        }
        for (const SubtitleTrack::View& view : {raw, cleaned}) {
            const size_t n = SubtitleTrack::Entries(view);
            for (size_t base = 0; base < n + 4; ++base) {
                for (double t : {-1.0, 0.0, 0.5, 1.0, 2.5, 10.0, 60.0, 998.9}) {
                    const auto m = SubtitleTrack::Find(view, base, t);
                    if (!m) continue;
                    FUZZ_CHECK(m->entry >= 1 && m->entry < n, "a match is an entry all files have");
                    FUZZ_CHECK(m->entry == base + static_cast<size_t>(m->offset) && m->offset < 3,
                               "within the window");
                    FUZZ_CHECK(SubtitleTrack::Showable(view, m->entry), "a match can be shown");
                    FUZZ_CHECK((*view.timeStart)[m->entry] <= t && t <= (*view.timeEnd)[m->entry],
                               "the span holds the time");
                }
            }
        }
    }
    return 0;
}
