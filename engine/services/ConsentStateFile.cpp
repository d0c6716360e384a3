#include "engine/services/ConsentStateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/platform/InputFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<ConsentStateFile::Choice> ConsentStateFile::Parse(std::string_view bytes) {
    std::string error;
    const std::optional<nlohmann::json> parsed = JsonInput::Parse(bytes, error, {2, kMaxFileBytes});
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json& doc = *parsed;
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() != 1)
        return std::nullopt;
    const auto choice = doc.find("choice");
    if (choice == doc.end() || !choice->is_string()) return std::nullopt;
    const std::string& c = choice->get_ref<const std::string&>();
    if (c == "granted") return Choice::Granted;
    if (c == "denied") return Choice::Denied;
    return std::nullopt;
}

std::string ConsentStateFile::Format(Choice choice) {
    nlohmann::json doc = {{"version", 1}, {"choice", choice == Choice::Granted ? "granted" : "denied"}};
    return doc.dump(2) + "\n";
}

ConsentStateFile::ConsentStateFile(std::string path) : path_(std::move(path)) {}

ConsentStateFile::Choice ConsentStateFile::Load() {
    std::string error;
    InputFile::Failure failure = InputFile::Failure::None;
    // Regular files only: a FIFO would block the start, a device is not ours to move aside.
    std::optional<std::string> bytes = InputFile::Read(path_, kMaxFileBytes, error, failure);
    switch (failure) {
        case InputFile::Failure::None:
            break;
        case InputFile::Failure::Missing:
            return Choice::Unknown;
        case InputFile::Failure::NotRegular:
            Log::Warning("consent record " + path_ + " " + error +
                         "; it is left alone and consent counts as not given");
            return Choice::Unknown;
        case InputFile::Failure::TooLarge:
            SetAside(error);
            return Choice::Unknown;
        case InputFile::Failure::Unreadable:
            SetAside("cannot be read (" + error + ")");
            return Choice::Unknown;
    }
    if (auto choice = Parse(*bytes)) return *choice;
    SetAside("is damaged");
    return Choice::Unknown;
}

void ConsentStateFile::SetAside(const std::string& reason) {
    std::string aside = path_ + ".damaged";
    for (int n = 1; n <= 1000; ++n) {
        struct stat st {};
        if (::lstat(aside.c_str(), &st) != 0 && errno == ENOENT) break;
        aside = path_ + ".damaged." + std::to_string(n);
    }
    if (::rename(path_.c_str(), aside.c_str()) != 0) {
        Log::Warning("consent record " + path_ + " " + reason + " and cannot be moved aside (" +
                     std::strerror(errno) + "); consent counts as not given");
        return;
    }
    setAsidePath_ = aside;
    Log::Warning("consent record " + path_ + " " + reason + "; moved to " + aside +
                 "; consent counts as not given");
}

bool ConsentStateFile::Save(Choice choice) {
    if (choice == Choice::Unknown) {
        Clear();
        return true;
    }
    auto fail = [this](const std::string& why) {
        Log::Warning("cannot write consent record " + path_ + ": " + why +
                     "; the answer holds for this run only");
        return false;
    };
    std::error_code ec;
    const fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) return fail(ec.message());
    }
    if (struct stat st{}; ::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        return fail(std::string("it is ") + InputFile::KindName(st.st_mode) + ", not a regular file");
    }
    const std::string temp = path_ + ".tmp" + std::to_string(static_cast<long>(::getpid()));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    if (!WriteAll(fd, Format(choice)) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(std::strerror(err));
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), path_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail(std::strerror(err));
    }
    const int dirFd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void ConsentStateFile::Clear() {
    std::error_code ec;
    fs::remove(path_, ec);
    if (ec) Log::Warning("cannot remove consent record " + path_ + ": " + ec.message());
}

}  // namespace engine
