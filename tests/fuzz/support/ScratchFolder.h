#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace fuzzsupport {

// The target's own folder, "ds_fuzz_<name>_<pid>" under the system's temporary directory: made
// at the first call and removed with everything in it when the process ends. One per program.
inline const std::filesystem::path& ScratchFolder(const std::string& name) {
    struct Folder {
        std::filesystem::path path;
        explicit Folder(const std::string& name)
            : path(std::filesystem::temp_directory_path() /
                   ("ds_fuzz_" + name + "_" + std::to_string(::getpid()))) {
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder(name);
    return folder.path;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace fuzzsupport
