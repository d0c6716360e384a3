/*
 * Finds the read-only data and the video library from the program's own folder, trying the
 * installed layout before the folder beside the program. The relative steps between those places
 * are build definitions, so compiling stops when one is absent.
 */
#include "app/Installation.h"

#include <system_error>

#include "engine/video/VideoModule.h"

// The build system names the installed layout and the version once, for the program and the
// package alike.
#if !defined(DS_VERSION) || !defined(DS_DATA_FROM_PROGRAM) || !defined(DS_PROGRAM_FOLDER) || \
    !defined(DS_LIBRARIES_FROM_PROGRAM)
#error "DS_VERSION, DS_DATA_FROM_PROGRAM, DS_PROGRAM_FOLDER and DS_LIBRARIES_FROM_PROGRAM come from cmake/Package.cmake"
#endif

namespace app {

namespace fs = std::filesystem;

fs::path Installation::ProgramDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the working folder stands in, and that is an empty path if it
    // fails as well.
    return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path Installation::DataFolderFor(const fs::path& programDir) {
    std::error_code ec;
    const fs::path installed = (programDir / DS_DATA_FROM_PROGRAM).lexically_normal();
    // With an error code passed, a failed lookup counts as not a folder instead of throwing, so
    // the search goes on.
    if (fs::is_directory(installed, ec)) return installed;
    const fs::path beside = programDir / "data";
    if (fs::is_directory(beside, ec)) return beside;
    return programDir.lexically_normal().filename() == DS_PROGRAM_FOLDER ? installed : beside;
}

fs::path Installation::VideoLibraryFor(const fs::path& programDir) {
    std::error_code ec;
    const fs::path installed = (programDir / DS_LIBRARIES_FROM_PROGRAM / engine::VideoModule::kFileName).lexically_normal();
    if (fs::is_regular_file(installed, ec)) return installed;
    return programDir / engine::VideoModule::kFileName;
}

const char* Installation::Version() {
    return DS_VERSION;
}

}  // namespace app
