/*
 * Reads regular files into memory under a byte limit and words the reasons for refusing others.
 * The public Read and ReadHead calls end in ReadUpTo, which opens the path, checks the open
 * descriptor and then reads. Its `whole` flag decides whether a file beyond the limit is an error
 * or is simply cut there.
 */
#include "engine/platform/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

const char* InputFile::KindName(unsigned mode) {
    switch (mode & S_IFMT) {
        case S_IFREG:
            return "a regular file";
        case S_IFDIR:
            return "a directory";
        case S_IFIFO:
            return "a FIFO";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        case S_IFSOCK:
            return "a socket";
        case S_IFLNK:
            return "a symbolic link";
        default:
            return "not a regular file";
    }
}

// Uses a larger unit only for exact multiples, so the text is never rounded: 65536 gives "64 KB",
// but 1536 gives "1536 bytes".
std::string InputFile::SizeText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::optional<std::string> InputFile::Read(const std::string& path, size_t maxBytes, std::string& error) {
    Failure failure = Failure::None;
    return Read(path, maxBytes, error, failure);
}

std::optional<std::string> InputFile::ReadHead(const std::string& path, size_t maxBytes, std::string& error) {
    Failure failure = Failure::None;
    return ReadUpTo(path, maxBytes, false, error, failure);
}

std::optional<std::string> InputFile::Read(const std::string& path, size_t maxBytes, std::string& error,
                                           Failure& failure) {
    return ReadUpTo(path, maxBytes, true, error, failure);
}

std::optional<std::string> InputFile::ReadUpTo(const std::string& path, size_t maxBytes, bool whole,
                                               std::string& error, Failure& failure) {
    // Set first, so that the errno paths below need no assignment of their own; the more specific
    // kinds replace it.
    failure = Failure::Unreadable;
    // Non-blocking, so that opening a FIFO with no writer returns at once; fstat then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) failure = Failure::Missing;
        error = errno == ENOENT ? "no such file" : std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    // Asking the descriptor, not the path, means the checked file is the one read, even if the
    // name is pointed elsewhere in between.
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        failure = Failure::NotRegular;
        error = std::string("is ") + KindName(st.st_mode) + ", not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    auto tooLarge = [&](size_t size) {
        failure = Failure::TooLarge;
        error = "is " + std::to_string(size) + " bytes, more than the " + SizeText(maxBytes) + " allowed";
        ::close(fd);
        return std::nullopt;
    };
    // Refuses by the reported size before anything is read or reserved.
    if (whole && static_cast<unsigned long long>(st.st_size) > maxBytes)
        return tooLarge(static_cast<size_t>(st.st_size));
    std::string out;
    out.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
    char buffer[65536];
    for (;;) {
        // With `whole` false and a limit of 100000, full reads ask for 65536 and then 34464 bytes,
        // after which `wanted` is 0 and the loop ends. With `whole` true the request may pass the
        // limit, which is how growth is noticed.
        const size_t wanted = whole ? sizeof buffer : std::min(sizeof buffer, maxBytes - out.size());
        if (wanted == 0) break;
        const ssize_t n = ::read(fd, buffer, wanted);
        if (n < 0) {
            // A signal interrupted the read before any data came; the same read is tried again.
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        // End of file ends the loop, not st_size, so a file that shrank gives what is left without
        // an error.
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
        // A file that grows while it is read is held to the same limit.
        if (out.size() > maxBytes) return tooLarge(out.size());
    }
    ::close(fd);
    failure = Failure::None;
    return out;
}

}  // namespace engine
