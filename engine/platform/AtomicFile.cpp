#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/platform/PlayerFiles.h"
#include "engine/platform/StoredFiles.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxSetAsideNames = 10000;

std::string DirectoryOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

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

// A writer that is still running owns its temporary; only a gone one's is a leftover.
bool WriterGone(long pid) {
    return pid <= 0 || pid == static_cast<long>(::getpid()) ||
           (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

}  // namespace

AtomicFile::AtomicFile(const std::string& path) : path_(path.empty() ? path : FollowLinks(path)) {}

std::string AtomicFile::FollowLinks(std::string path) {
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

std::optional<std::string> AtomicFile::Read(size_t maxBytes, std::string& error,
                                            InputFile::Failure& failure) const {
    if (path_.empty()) {
        failure = InputFile::Failure::Missing;
        error = "no file";
        return std::nullopt;
    }
    return InputFile::Read(path_, maxBytes, error, failure);
}

AtomicFile::Written AtomicFile::Write(const std::string& bytes, bool makeFolder) const {
    Written result;
    if (path_.empty()) {
        result.ok = true;
        return result;
    }
    auto fail = [&result](std::string why) {
        result.error = std::move(why);
        return result;
    };

    std::error_code ec;
    const fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty() && makeFolder) {
        fs::create_directories(parent, ec);
        if (ec) return fail(ec.message());
    }
    const std::string temp = PlayerFiles::TempPath(path_, static_cast<long>(::getpid()));
    // Unbuffered writes to the descriptor: nothing waits in a user-space buffer, so fsync alone
    // puts the bytes on disk before the rename makes them the file.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(std::strerror(err));
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail(std::strerror(err));
    }
    if (struct stat now{}; ::lstat(path_.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
        // Something other than a file stands in its place; it is not ours to replace.
        ::unlink(temp.c_str());
        result.notRegular = true;
        return fail(std::string("it is ") + InputFile::KindName(now.st_mode) + ", not a regular file");
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail(std::strerror(err));
    }
    result.ok = true;
    StoredFiles::Changed();

    // Without this the rename itself may not survive a power cut. The bytes are already in the
    // file, so a failure here is a warning, not a failed write.
    const int dirFd = ::open(DirectoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || (::fsync(dirFd) != 0 && errno != EINVAL))
        result.warning = std::string("cannot sync its folder (") + std::strerror(errno) + ")";
    if (dirFd >= 0) ::close(dirFd);
    return result;
}

AtomicFile::SetAsideResult AtomicFile::SetAside() const {
    SetAsideResult result;
    if (path_.empty()) return result;
    struct stat own {};
    if (::lstat(path_.c_str(), &own) == 0 && !S_ISREG(own.st_mode)) {
        // Only a regular file is ever moved; whatever stands there now is left alone.
        result.notRegular = true;
        result.error = std::string("is ") + InputFile::KindName(own.st_mode) + ", not a regular file";
        return result;
    }
    std::string aside = PlayerFiles::SetAsidePath(path_, 0);
    for (int n = 1; n <= kMaxSetAsideNames; ++n) {
        struct stat st {};
        if (::lstat(aside.c_str(), &st) != 0 && errno == ENOENT) break;
        aside = PlayerFiles::SetAsidePath(path_, n);
    }
    if (::rename(path_.c_str(), aside.c_str()) != 0) {
        result.error = "cannot be moved to " + aside + " (" + std::strerror(errno) + ")";
        return result;
    }
    result.aside = aside;
    StoredFiles::Changed();
    return result;
}

void AtomicFile::RemoveLeftovers() const {
    if (path_.empty()) return;
    const std::string fileName = fs::path(path_).filename().string();
    std::error_code ec;
    fs::directory_iterator it(DirectoryOf(path_), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::optional<long> writer = PlayerFiles::TempWriter(fileName, it->path().filename().string());
        if (!writer || !WriterGone(*writer)) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

bool AtomicFile::Remove(std::string& error) const {
    if (path_.empty()) return true;
    if (::unlink(path_.c_str()) == 0) {
        StoredFiles::Changed();
        return true;
    }
    if (errno == ENOENT) return true;
    error = std::strerror(errno);
    return false;
}

}  // namespace engine
