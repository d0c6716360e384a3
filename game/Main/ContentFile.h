#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameTask.h"
#include "game/Main/ContentText.h"

namespace engine {
class Component;
class DataFolder;
}  // namespace engine

namespace game {

// The line-oriented text files that the screens take their words from: one file per screen and
// language under the read-only data folder, each label at a fixed line index.
//
// The language name comes from the preference store, which the player's device owns, so it is
// outside input: only a name of the language table ever becomes part of a path; anything else
// reads the English file. A file that is missing, too short, too large or not UTF-8 text never
// stops a screen: the lines it lacks come from the English file of the same screen, and one line
// naming the file goes to the log.
class ContentFile {
public:
    // A screen's file set: "Subtitle/Cotents/ContentsMainMenu" and "contents_mainmenu_", say.
    struct Source {
        std::string folder;
        std::string prefix;
    };
    using Lines = ContentText::Lines;
    using Done = std::function<void(Lines)>;

    static constexpr std::string_view kFallbackLanguage = "english";

    // The language as it may appear in a file name: itself when it is a name of the table,
    // "english" for anything else ("../../x", "", "indonesian").
    static std::string_view SafeLanguage(std::string_view language);
    // folder + "/" + prefix + SafeLanguage(language) + ".txt", relative to the data folder.
    static std::string PathFor(const Source& source, std::string_view language);

    // Reads `source` in `language` so that at least `needed` lines are there, the English file
    // filling what is missing (as far as it has them: a line neither file has is not there, and
    // the label keeps the text of its scene), and hands them to `done`. On Android
    // the reading is a frame task of `owner` through a data-folder request and `done` runs in a
    // later frame (never after `owner`'s object is deactivated or destroyed); elsewhere the file
    // is read at once and `done` runs before this returns.
    static void Load(engine::Component& owner, const Source& source, std::string_view language, size_t needed,
                     Done done);
    // As Load, and `done` also learns how many lines are the language's own: the lines from that
    // index on are English standing in, which reads left to right in the English font.
    using DoneOwn = std::function<void(Lines, size_t own)>;
    static void LoadWithOwn(engine::Component& owner, const Source& source, std::string_view language,
                            size_t needed, DoneOwn done);

    // The two procedures by themselves, for files that are not a screen's (subtitles):
    // `path` is read, and `fallbackPath` fills the lines it lacks (empty: no fallback).
    static Lines ReadNow(const engine::DataFolder& data, const std::string& path,
                         const std::string& fallbackPath, size_t needed);
    static engine::FrameTask ReadByRequest(engine::DataFolder& data, std::string path,
                                           std::string fallbackPath, size_t needed, Done done);

private:
    static Lines ReadNow(const engine::DataFolder& data, const std::string& path,
                         const std::string& fallbackPath, size_t needed, size_t& own);
    static engine::FrameTask ReadByRequestOwn(engine::DataFolder& data, std::string path,
                                              std::string fallbackPath, size_t needed, DoneOwn done);
    // Whether `path` names a file that may be read; else the reason. Checked before reading, so
    // a missing file gives one log line, not two.
    static bool Readable(const engine::DataFolder& data, const std::string& path, std::string& why);
    static void Report(const std::string& path, const std::string& why, size_t had, size_t needed,
                       const Lines& lines);
};

}  // namespace game
