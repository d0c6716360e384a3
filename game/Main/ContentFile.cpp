/*
 * Reads one language's line file and tops it up from the English one. LoadWithOwn builds both
 * paths, then takes ReadByRequestOwn on Android or ReadNow elsewhere. Both routes check the file
 * with Readable, split it with ContentText::Parse, fill gaps by line index and log through Report
 * when the file falls short. Load and the shorter overloads wrap these and drop the count of own
 * lines. Nothing is kept between calls.
 */
#include "game/Main/ContentFile.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Platform.h"
#include "game/Main/LanguageTable.h"

namespace game {
namespace {

// A stored value shown in the log: printable ASCII kept, everything else as '?', and cut short.
std::string Shown(std::string_view value) {
    std::string out;
    for (char c : value.substr(0, 64)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (value.size() > 64) out += "...";
    return out;
}

}  // namespace

// The match is exact, case included. The view returned points at the table or the constant, not at
// the argument, so it stays valid after the caller's string is gone.
std::string_view ContentFile::SafeLanguage(std::string_view language) {
    for (std::string_view name : kLanguageNames) {
        if (name == language) return name;
    }
    return kFallbackLanguage;
}

// For the main menu's source and an empty language this gives
// "Subtitle/Cotents/ContentsMainMenu/contents_mainmenu_english.txt".
std::string ContentFile::PathFor(const Source& source, std::string_view language) {
    return source.folder + "/" + source.prefix + std::string(SafeLanguage(language)) + ".txt";
}

// `why` is written on failure alone; callers pass it in empty and later take an empty `why` to
// mean the file was read.
bool ContentFile::Readable(const engine::DataFolder& data, const std::string& path, std::string& why) {
    const std::optional<std::string> location = data.Resolve(path);
    if (!location) {
        why = "is refused by the data folder";
        return false;
    }
    // The error_code overloads report through `ec` instead of throwing. A folder or a failed
    // lookup also ends up as "is missing".
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*location, ec)) {
        why = "is missing";
        return false;
    }
    const auto size = std::filesystem::file_size(*location, ec);
    if (ec) {
        why = "cannot be read (" + ec.message() + ")";
        return false;
    }
    // Checked before the content is loaded, so an oversized file never fills memory; exactly
    // kMaxBytes still passes.
    if (size > ContentText::kMaxBytes) {
        why = "is larger than " + std::to_string(ContentText::kMaxBytes / 1024) + " KiB";
        return false;
    }
    return true;
}

void ContentFile::Report(const std::string& path, const std::string& why, size_t had, size_t needed,
                         const Lines& lines) {
    std::string line = "content file " + path + " ";
    line += why.empty() ? "has " + std::to_string(had) + " of its " + std::to_string(needed) + " lines" : why;
    if (lines.size() > had) {
        line += "; English text shown for lines " + std::to_string(had) + " to " +
                std::to_string(lines.size() - 1);
    }
    if (lines.size() < needed)
        line += "; lines from " + std::to_string(lines.size()) + " keep the screen's own text";
    engine::Log::Warning(line);
}

ContentFile::Lines ContentFile::ReadNow(const engine::DataFolder& data, const std::string& path,
                                        const std::string& fallbackPath, size_t needed) {
    size_t own = 0;
    return ReadNow(data, path, fallbackPath, needed, own);
}

ContentFile::Lines ContentFile::ReadNow(const engine::DataFolder& data, const std::string& path,
                                        const std::string& fallbackPath, size_t needed, size_t& own) {
    auto read = [&data](const std::string& file, std::string& why) -> Lines {
        if (!Readable(data, file, why)) return {};
        const std::optional<std::string> text = data.ReadAllText(file);
        // The file can still fail to open after passing the check.
        if (!text) {
            why = "cannot be read";
            return {};
        }
        std::optional<Lines> lines = ContentText::Parse(*text, false);
        if (!lines) why = "is not UTF-8 text";
        return lines ? std::move(*lines) : Lines{};
    };
    std::string why;
    Lines lines = read(path, why);
    // Taken before the fallback is added, or the English lines would count as the language's own.
    own = lines.size();
    // A long enough file is returned whole, extra lines included, with nothing logged.
    if (lines.size() >= needed) return lines;
    const size_t had = lines.size();
    // When `path` is already the English file, reading it again could add nothing.
    if (!fallbackPath.empty() && fallbackPath != path) {
        std::string fallbackWhy;
        ContentText::FillFrom(lines, read(fallbackPath, fallbackWhy), needed);
        if (!fallbackWhy.empty()) Report(fallbackPath, fallbackWhy, 0, needed, {});
    }
    Report(path, why, had, needed, lines);
    return lines;
}

engine::FrameTask ContentFile::ReadByRequest(engine::DataFolder& data, std::string path,
                                             std::string fallbackPath, size_t needed, Done done) {
    return ReadByRequestOwn(data, std::move(path), std::move(fallbackPath), needed,
                            [done = std::move(done)](Lines lines, size_t) { done(std::move(lines)); });
}

// Strings and callback are taken by value because the coroutine goes on after its caller has
// returned; `data` is a reference and must outlive the task.
engine::FrameTask ContentFile::ReadByRequestOwn(engine::DataFolder& data, std::string path,
                                                std::string fallbackPath, size_t needed, DoneOwn done) {
    std::string why;
    Lines lines;
    if (Readable(data, path, why)) {
        // The shared pointer keeps the request, and the text read from it, alive across the wait.
        std::shared_ptr<engine::DataRequest> request = data.Request(path);
        co_await engine::Until::Done(request);
        if (!request->succeeded()) {
            why = "cannot be fetched";
        } else if (std::optional<Lines> parsed = ContentText::Parse(request->text(), true)) {
            lines = std::move(*parsed);
            // The empty piece after a final LF is no line of the file: a short file must not
            // show it in place of the English line it lacks.
            const std::string& text = request->text();
            if (lines.size() <= needed && !text.empty() && text.back() == '\n') lines.pop_back();
        } else {
            why = "is not UTF-8 text";
        }
    }
    const size_t had = lines.size();
    if (had < needed) {
        if (!fallbackPath.empty() && fallbackPath != path) {
            std::string fallbackWhy;
            if (Readable(data, fallbackPath, fallbackWhy)) {
                std::shared_ptr<engine::DataRequest> request = data.Request(fallbackPath);
                co_await engine::Until::Done(request);
                std::optional<Lines> parsed;
                if (request->succeeded()) parsed = ContentText::Parse(request->text(), true);
                if (parsed) {
                    ContentText::FillFrom(lines, *parsed, needed);
                } else {
                    fallbackWhy = request->succeeded() ? "is not UTF-8 text" : "cannot be fetched";
                }
            }
            if (!fallbackWhy.empty()) Report(fallbackPath, fallbackWhy, 0, needed, {});
        }
        Report(path, why, had, needed, lines);
    }
    // Reached after failures as well, so the callback then gets the English lines or an empty
    // list.
    done(std::move(lines), had);
}

void ContentFile::Load(engine::Component& owner, const Source& source, std::string_view language,
                       size_t needed, Done done) {
    LoadWithOwn(owner, source, language, needed,
                [done = std::move(done)](Lines lines, size_t) { done(std::move(lines)); });
}

void ContentFile::LoadWithOwn(engine::Component& owner, const Source& source, std::string_view language,
                              size_t needed, DoneOwn done) {
    // This just warns; PathFor makes the actual switch to English.
    if (SafeLanguage(language) != language) {
        engine::Log::Warning("language \"" + Shown(language) + "\" is not one of the game's languages; " +
                             source.prefix + "english.txt is read instead");
    }
    const std::string path = PathFor(source, language);
    const std::string fallbackPath = PathFor(source, kFallbackLanguage);
    engine::DataFolder* data = engine::Engine::Current().GetService<engine::DataFolder>();
    if (!data) {
        engine::Log::Warning("content file " + path + " cannot be read: the game has no data folder");
        // The callback still runs, with no lines, so the caller is not left waiting.
        done({}, 0);
        return;
    }
    if (engine::Platform::Current().kind() == engine::PlatformKind::Android) {
        owner.StartTask(ReadByRequestOwn(*data, path, fallbackPath, needed, std::move(done)));
    } else {
        size_t own = 0;
        Lines lines = ReadNow(*data, path, fallbackPath, needed, own);
        done(std::move(lines), own);
    }
}

}  // namespace game
