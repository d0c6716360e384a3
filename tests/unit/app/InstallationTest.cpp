// Where the program looks for its data, from where it lies: installed under any prefix, or in a
// build tree, with the real folders made on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Installation.h"
#include "tests/unit/engine/platform/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Layout {
    const char* name;
    std::vector<std::string> folders;  // made under the temporary root
    std::string programDir;            // where the program lies
    std::string expected;              // the data folder it takes
};

const Layout kLayouts[] = {
    {"installed in /usr",
     {"usr/games", "usr/share/games/drivingschool"},
     "usr/games",
     "usr/share/games/drivingschool"},
    {"installed under another prefix",
     {"opt/ds/games", "opt/ds/share/games/drivingschool"},
     "opt/ds/games",
     "opt/ds/share/games/drivingschool"},
    {"run from the build tree", {"build/data"}, "build", "build/data"},
    // A stray data folder beside the installed program does not win over the installed data.
    {"installed, a data folder beside it",
     {"usr/games/data", "usr/share/games/drivingschool"},
     "usr/games",
     "usr/share/games/drivingschool"},
    // Without data the error names the folder that is missing for the program's place.
    {"installed without its data", {"usr/games"}, "usr/games", "usr/share/games/drivingschool"},
    {"a build tree without its data", {"build"}, "build", "build/data"},
};

TEST(Installation, DataFolderFollowsWhereTheProgramLies) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        testsupport::TempDir root;
        for (const std::string& folder : layout.folders) fs::create_directories(root.path() / folder);
        EXPECT_EQ(app::Installation::DataFolderFor(root.path() / layout.programDir),
                  (root.path() / layout.expected).lexically_normal());
    }
}

}  // namespace
