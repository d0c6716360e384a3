#include "engine/platform/PlayerFilesLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// The holder's pid as the lock file states it; empty when it states none.
std::string HolderOf(int fd) {
    char buffer[32] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return "";
    std::string text(buffer, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos ? text : "";
}

}  // namespace

PlayerFilesLock::PlayerFilesLock(const PlayerFiles& files) : path_(files.path(PlayerFiles::Kind::Lock)) {
    if (path_.empty()) return;
    const std::string& prefs = files.path(PlayerFiles::Kind::Preferences);
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);

    // The holder removes the lock file as it lets go, so the file locked may have been unlinked
    // between opening and locking it: then the lock guards nothing and is taken again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            state_ = State::Unavailable;
            message_ = "cannot lock the player's files beside " + prefs + ": " + path_ + ": " +
                       std::strerror(errno) + "; a second game on them would not be noticed";
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            const std::string holder = HolderOf(fd);
            ::close(fd);
            if (err == EWOULDBLOCK) {
                state_ = State::HeldElsewhere;
                message_ = "another game" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                           " is running on the preference file " + prefs + "; close it first";
            } else {
                state_ = State::Unavailable;
                message_ = "cannot lock the player's files beside " + prefs + ": " + path_ + ": " +
                           std::strerror(err) + "; a second game on them would not be noticed";
            }
            return;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            fd_ = fd;
            state_ = State::Held;
            const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
            if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
                // The pid only makes the message of a second game clearer; the lock holds without it.
            }
            return;
        }
        ::close(fd);
    }
    state_ = State::Unavailable;
    message_ = "cannot lock the player's files beside " + prefs + ": " + path_ +
               " keeps changing; a second game on them would not be noticed";
}

PlayerFilesLock::~PlayerFilesLock() {
    if (fd_ < 0) return;
    // Removed while still held, so no other game ever holds a lock on a file about to vanish.
    ::unlink(path_.c_str());
    ::close(fd_);
}

}  // namespace engine
