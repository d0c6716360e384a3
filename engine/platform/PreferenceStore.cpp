/*
 * Keeps string and integer values in a map and mirrors them to one JSON file. The constructor
 * loads the file; from then on reads are answered from the map alone. A setter or deletion that
 * changes something, or finds an earlier write still owed, rewrites the whole file through
 * WriteFile. Load, SetAside and WriteFile share three flags: refused_ ends writing for good,
 * setAsidePending_ demands that the old file be moved before the next write, and unsaved_ makes
 * even an unchanged value cause one.
 */
#include "engine/platform/PreferenceStore.h"

#include <SDL.h>

#include <charconv>
#include <climits>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/InputFile.h"
#include "engine/platform/PlayerFiles.h"

namespace engine {
namespace {

// Succeeds only when from_chars consumes the whole text: "42" and "-7" pass, while "42x", " 42"
// and "+42" fail, as does a number too large for an int.
bool ParseWholeInt(const std::string& text, int& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Strings go into the file as JSON text, which must be UTF-8; bytes that are not become U+FFFD
// here, once, so that memory holds what the next start will read back.
std::string ValidUtf8(const std::string& text, const std::string& what) {
    nlohmann::json value = text;
    // This dump is made only for its UTF-8 check: by default it throws type_error on a bad byte.
    try {
        (void)value.dump();
        return text;
    } catch (const nlohmann::json::type_error&) {
        // The replacing dump yields quoted, escaped JSON text, so it is parsed again to get the
        // plain string back.
        std::string fixed =
            nlohmann::json::parse(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
                .get<std::string>();
        Log::Warning("preferences: " + what + " is not valid UTF-8; stored as \"" + fixed + "\"");
        return fixed;
    }
}

}  // namespace

// file_ is declared before path_, so it is ready when path_ asks it for the resolved path.
PreferenceStore::PreferenceStore(std::string path) : file_(path), path_(file_.path()) {
    // No path: a store that lives in memory only, for a run that has nowhere to keep it.
    if (path_.empty()) return;
    if (path_ != path) Log::Info("preferences file " + path + " is a link to " + path_);
    Load();
}

std::string PreferenceStore::DefaultPath() {
    char* base = SDL_GetPrefPath("drivingschool", "drivingschool");
    if (!base) {
        Log::Warning(std::string("no per-user data directory (") + SDL_GetError() +
                     "); preferences go to ./" + PlayerFiles::kDefaultPreferencesName);
        return std::string("./") + PlayerFiles::kDefaultPreferencesName;
    }
    // SDL's path already ends in a separator. The string copies it before SDL_free releases the
    // buffer.
    std::string result = std::string(base) + PlayerFiles::kDefaultPreferencesName;
    SDL_free(base);
    return result;
}

// Runs once, on an empty map, so each early return leaves an empty store. The result of SetAside
// can be ignored here: a failed move stays noted in setAsidePending_, and WriteFile tries it
// again.
void PreferenceStore::Load() {
    file_.RemoveLeftovers();

    std::string error;
    InputFile::Failure failure = InputFile::Failure::None;
    std::optional<std::string> bytes = file_.Read(kMaxFileBytes, error, failure);
    switch (failure) {
        case InputFile::Failure::None:
            break;
        case InputFile::Failure::Missing:
            return;  // first start; the first change creates it
        case InputFile::Failure::NotRegular:
            // A device, a FIFO or a folder is not ours to move or replace.
            refused_ = true;
            Log::Warning("preferences file " + path_ + " " + error +
                         "; it is left alone and the settings are kept in memory only");
            return;
        case InputFile::Failure::TooLarge:
            SetAside(error);
            return;
        case InputFile::Failure::Unreadable:
            // Content we cannot read is still the player's: move it aside rather than overwrite it.
            SetAside("cannot be read (" + error + ")");
            return;
    }

    std::string parseError;
    std::optional<nlohmann::json> parsed =
        JsonInput::Parse(*bytes, parseError, {JsonInput::kMaxDepth, kMaxFileBytes});
    if (!parsed) {
        SetAside("is " + parseError);
        return;
    }
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) {
        SetAside("does not hold a JSON object");
        return;
    }
    for (auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            values_[key] = value.get<std::string>();
            continue;
        }
        // Tested first because is_number_integer() is also true for unsigned values. The range is
        // checked before the cast: 2147483647 is kept, while 2147483648 falls through to the
        // warning, as does a fraction such as 1.5.
        if (value.is_number_unsigned()) {
            if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)) {
                values_[key] = static_cast<int>(value.get<std::uint64_t>());
                continue;
            }
        } else if (value.is_number_integer()) {
            std::int64_t v = value.get<std::int64_t>();
            if (v >= INT_MIN && v <= INT_MAX) {
                values_[key] = static_cast<int>(v);
                continue;
            }
        }
        // One bad value costs only its key; the rest of the player's settings stay.
        const std::string shown = JsonInput::Shown(value, 80);
        Log::Warning("preferences file " + path_ + ": key \"" + key + "\" holds " + shown +
                     ", which is neither a string nor an int; key dropped");
    }
}

// Returns true only when the old content was moved. The reason is kept so that WriteFile can
// repeat the call with it. A file that is not regular clears the pending flag, since refused_ then
// blocks every write anyway.
bool PreferenceStore::SetAside(const std::string& reason) {
    setAsideReason_ = reason;
    const AtomicFile::SetAsideResult moved = file_.SetAside();
    if (moved.notRegular) {
        refused_ = true;
        setAsidePending_ = false;
        Log::Warning("preferences file " + path_ + " " + moved.error +
                     "; it is left alone and the settings are kept in memory only");
        return false;
    }
    if (moved.aside.empty()) {
        setAsidePending_ = true;
        Log::Warning("preferences file " + path_ + " " + reason + " and " + moved.error +
                     "; starting with defaults, the file is left as it is");
        return false;
    }
    setAsidePending_ = false;
    Log::Warning("preferences file " + path_ + " " + reason + "; moved to " + moved.aside +
                 "; starting with defaults");
    return true;
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const int* number = std::get_if<int>(&it->second)) return std::to_string(*number);
    return std::get<std::string>(it->second);
}

int PreferenceStore::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const int* number = std::get_if<int>(&it->second)) return *number;
    int parsed = 0;
    return ParseWholeInt(std::get<std::string>(it->second), parsed) ? parsed : fallback;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    // The key is fixed first so that a warning about the value names the key as it is stored.
    std::string validKey = ValidUtf8(key, "a key");
    Store(validKey, ValidUtf8(value, "the value of \"" + validKey + "\""));
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    Store(ValidUtf8(key, "a key"), value);
}

void PreferenceStore::SetInts(const std::vector<std::pair<std::string, int>>& values) {
    // Starting from unsaved_ lets a call with unchanged values retry a write that failed earlier.
    bool changed = unsaved_;
    for (const auto& [key, value] : values) {
        // try_emplace leaves an existing entry alone, so a differing one is assigned below. The
        // type counts too: a stored string "5" differs from the integer 5 and is replaced. For a
        // key listed twice the last value wins.
        auto [it, added] = values_.try_emplace(ValidUtf8(key, "a key"), value);
        if (!added && it->second != Value(value)) {
            it->second = value;
            changed = true;
        }
        changed = changed || added;
    }
    if (changed) WriteFile();
}

void PreferenceStore::DeleteKey(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end() && !unsaved_) return;
    if (it != values_.end()) values_.erase(it);
    WriteFile();
}

void PreferenceStore::Store(const std::string& key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value && !unsaved_) return;
    values_[key] = std::move(value);
    WriteFile();
}

nlohmann::json PreferenceStore::ToJson() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& entry : values_) {
        // The visitor passes on the held type, so integers become JSON numbers and strings JSON
        // strings, and Load restores the same types.
        std::visit([&doc, &entry](const auto& v) { doc[entry.first] = v; }, entry.second);
    }
    return doc;
}

// The order of the checks matters: a refused file must not be touched, and unread earlier content
// must be out of the way before the write replaces it.
bool PreferenceStore::WriteFile() {
    if (path_.empty()) return true;
    auto fail = [this](const std::string& why) {
        ++failedWrites_;
        unsaved_ = true;
        // Every later change tries again; one line says so, not one per try.
        if (!failureLogged_)
            Log::Warning("cannot write preferences file " + path_ + ": " + why +
                         "; changes are kept in memory only until a write succeeds");
        failureLogged_ = true;
        return false;
    };

    if (refused_) {
        // Said once at the start; the values stay in memory.
        ++failedWrites_;
        unsaved_ = true;
        return false;
    }
    // A successful move clears the flag, so the write goes ahead in this same call.
    if (setAsidePending_ && !SetAside(setAsideReason_)) {
        return fail("its earlier content could not be moved aside");
    }

    const AtomicFile::Written written = file_.Write(ToJson().dump(2) + "\n");
    if (!written.ok) {
        // The path may stop naming a regular file after loading; later writes then end at the
        // refused_ check above.
        if (written.notRegular) refused_ = true;
        return fail(written.error);
    }
    unsaved_ = false;
    if (failureLogged_) Log::Info("preferences file " + path_ + " is written again");
    failureLogged_ = false;
    if (!written.warning.empty()) Log::Warning("preferences file " + path_ + ": " + written.warning);
    return true;
}

}  // namespace engine
