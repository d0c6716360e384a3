#include "engine/platform/PreferenceStore.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/platform/InputFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const char* const kTempMarker = ".tmp";

std::string ErrnoText(int err) {
    return std::strerror(err);
}

std::string DirectoryOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The temp file carries the writer's pid, so two processes never share one and a leftover
// can be told apart from the file of a writer that is still running.
std::string TempPathFor(const std::string& path) {
    return path + kTempMarker + std::to_string(static_cast<long>(::getpid()));
}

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
    try {
        (void)value.dump();
        return text;
    } catch (const nlohmann::json::type_error&) {
        std::string fixed =
            nlohmann::json::parse(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
                .get<std::string>();
        Log::Warning("preferences: " + what + " is not valid UTF-8; stored as \"" + fixed + "\"");
        return fixed;
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The file a path finally names: links followed (relative targets against the link's folder),
// as far as they go. The store reads and replaces that file, so a link stays a link.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::error_code ec;
        fs::path target = fs::read_symlink(path, ec);
        if (ec) return path;
        if (target.is_relative()) target = fs::path(path).parent_path() / target;
        path = target.lexically_normal().string();
    }
    return path;  // a loop of links: opening it fails and says so
}

}  // namespace

PreferenceStore::PreferenceStore(std::string path) : path_(path.empty() ? path : FollowLinks(path)) {
    // No path: a store that lives in memory only, for a run that has nowhere to keep it.
    if (path_.empty()) return;
    if (path_ != path) Log::Info("preferences file " + path + " is a link to " + path_);
    Load();
}

std::string PreferenceStore::DefaultPath() {
    char* base = SDL_GetPrefPath("drivingschool", "drivingschool");
    if (!base) {
        Log::Warning(std::string("no per-user data directory (") + SDL_GetError() +
                     "); preferences go to ./prefs.json");
        return "./prefs.json";
    }
    std::string result = std::string(base) + "prefs.json";
    SDL_free(base);
    return result;
}

void PreferenceStore::Load() {
    RemoveLeftoverTempFiles();

    std::string error;
    InputFile::Failure failure = InputFile::Failure::None;
    std::optional<std::string> bytes = InputFile::Read(path_, kMaxFileBytes, error, failure);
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

void PreferenceStore::RemoveLeftoverTempFiles() const {
    const std::string prefix = fs::path(path_).filename().string() + kTempMarker;
    std::error_code ec;
    fs::directory_iterator it(DirectoryOf(path_), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = name.substr(prefix.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
        long pid = 0;
        auto [ptr, parseError] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        (void)ptr;
        // A writer that is still running owns its temp file; only a dead one's is a leftover.
        bool ownerGone = parseError != std::errc() || pid <= 0 || pid == ::getpid() ||
                         (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (!ownerGone) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

bool PreferenceStore::SetAside(const std::string& reason) {
    setAsideReason_ = reason;
    struct stat own {};
    if (::lstat(path_.c_str(), &own) == 0 && !S_ISREG(own.st_mode)) {
        // Only a regular file is ever moved; whatever stands there now is left alone.
        refused_ = true;
        setAsidePending_ = false;
        Log::Warning("preferences file " + path_ + " is " + InputFile::KindName(own.st_mode) +
                     ", not a regular file; it is left alone and the settings are kept in memory only");
        return false;
    }
    std::string aside = path_ + ".damaged";
    for (int n = 1; n <= 10000; ++n) {
        struct stat st {};
        if (::lstat(aside.c_str(), &st) != 0 && errno == ENOENT) break;
        aside = path_ + ".damaged." + std::to_string(n);
    }
    if (::rename(path_.c_str(), aside.c_str()) != 0) {
        int err = errno;
        setAsidePending_ = true;
        Log::Warning("preferences file " + path_ + " " + reason + " and cannot be moved to " + aside + " (" +
                     ErrnoText(err) + "); starting with defaults, the file is left as it is");
        return false;
    }
    setAsidePending_ = false;
    Log::Warning("preferences file " + path_ + " " + reason + "; moved to " + aside +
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
    std::string validKey = ValidUtf8(key, "a key");
    Store(validKey, ValidUtf8(value, "the value of \"" + validKey + "\""));
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    Store(ValidUtf8(key, "a key"), value);
}

void PreferenceStore::SetInts(const std::vector<std::pair<std::string, int>>& values) {
    bool changed = unsaved_;
    for (const auto& [key, value] : values) {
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
        std::visit([&doc, &entry](const auto& v) { doc[entry.first] = v; }, entry.second);
    }
    return doc;
}

bool PreferenceStore::WriteFile() {
    if (path_.empty()) return true;
    auto fail = [this](const std::string& why) {
        ++failedWrites_;
        unsaved_ = true;
        Log::Warning("cannot write preferences file " + path_ + ": " + why +
                     "; the change is kept in memory only");
        return false;
    };

    if (refused_) {
        // Said once at the start; the values stay in memory.
        ++failedWrites_;
        unsaved_ = true;
        return false;
    }
    if (setAsidePending_ && !SetAside(setAsideReason_)) {
        return fail("its earlier content could not be moved aside");
    }

    std::error_code ec;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) return fail(ec.message());
    }

    const std::string bytes = ToJson().dump(2) + "\n";
    const std::string temp = TempPathFor(path_);
    // Unbuffered writes to the descriptor: nothing waits in a user-space buffer, so fsync alone
    // puts the bytes on disk before the rename makes them the file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(ErrnoText(errno));
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(ErrnoText(err));
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return fail(ErrnoText(err));
    }
    if (struct stat now{}; ::lstat(path_.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
        // Something else took the file's place since the start; it is not ours to replace.
        ::unlink(temp.c_str());
        refused_ = true;
        return fail(std::string("it is now ") + InputFile::KindName(now.st_mode) + ", not a regular file");
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return fail(ErrnoText(err));
    }
    unsaved_ = false;

    // Without this the rename itself may not survive a power cut. The value is already in the
    // file, so a failure here is worth a warning but not a failed write.
    int dirFd = ::open(DirectoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || (::fsync(dirFd) != 0 && errno != EINVAL)) {
        Log::Warning("preferences file " + path_ + ": cannot sync its directory (" + ErrnoText(errno) + ")");
    }
    if (dirFd >= 0) ::close(dirFd);
    return true;
}

}  // namespace engine
