#pragma once

#include <filesystem>
#include <string>

namespace app {

// Where the program finds its read-only data, from where the program itself lies, so that the
// same binary works from the build tree and installed, wherever the prefix is: installed as
// PREFIX/games/drivingschool it reads PREFIX/share/games/drivingschool; in the build tree it
// reads the data folder beside it. No path of the machine that built it is kept in the program.
class Installation {
public:
    // The folder of the running program (links resolved); the working folder when unknown.
    static std::filesystem::path ProgramDir();

    // The installed data folder when it exists, else the data folder beside the program when that
    // exists. With neither, the one the program's place calls for (the installed one for a
    // program in an installed games folder), so that the error names the folder that is missing.
    static std::filesystem::path DataFolderFor(const std::filesystem::path& programDir);

    // The video library the program loads when it first shows a clip: the installed one
    // (PREFIX/lib/games/drivingschool) when it exists, else the one beside the program.
    static std::filesystem::path VideoLibraryFor(const std::filesystem::path& programDir);

    // The project's version, as the build was configured with it.
    static const char* Version();
};

}  // namespace app
