#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// Reads a file that comes from outside (a data file, a script, a settings file) safely: only a
// regular file (a FIFO would block the start for ever, a link to /dev/zero would read without
// end, a device is not a file), and only up to a size limit, so a file of the wrong kind or
// size is refused with one clear reason instead of hanging or eating memory.
class InputFile {
public:
    enum class Failure { None, Missing, NotRegular, TooLarge, Unreadable };

    // The whole file, or nullopt and `error` set to a short reason ("no such file", "is a FIFO,
    // not a regular file", "is 3 MB, more than the 1 MB allowed", an errno text). Symlinks are
    // followed; the check applies to what they lead to.
    static std::optional<std::string> Read(const std::string& path, size_t maxBytes, std::string& error);
    // The same, telling the kind of failure too (Missing also for a parent that is not a folder).
    static std::optional<std::string> Read(const std::string& path, size_t maxBytes, std::string& error,
                                           Failure& failure);

    // The first `maxBytes` bytes (fewer for a shorter file) of a regular file, with the same checks.
    static std::optional<std::string> ReadHead(const std::string& path, size_t maxBytes, std::string& error);

    // "a FIFO", "a directory", "a character device", ... for the file type of `mode` (st_mode).
    static const char* KindName(unsigned mode);
    // 1 MB, 64 KB, 900 bytes.
    static std::string SizeText(size_t bytes);

private:
    static std::optional<std::string> ReadUpTo(const std::string& path, size_t maxBytes, bool whole,
                                               std::string& error, Failure& failure);
};

}  // namespace engine
