/*
 * Tests reading input files whole, up to a size cap, or only their first bytes. Both ways must
 * refuse whatever is not a regular file without waiting on it, and the whole read also reports
 * which kind of failure it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/platform/InputFile.h"
#include "support/TempDir.h"

using engine::InputFile;

namespace {

namespace fs = std::filesystem;

// Each kind of file that is not a regular one is refused at once (no blocking, no endless read),
// with the reason named.
TEST(InputFile, OnlyRegularFilesAreReadAndNothingBlocks) {
    testsupport::TempDir dir;
    const std::string fifo = dir / "fifo";
    // Nobody opens the writing end, so an ordinary blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string zeroLink = dir / "zero";
    // Reading this device never reaches an end. The link is followed, so the refusal names the
    // device and not the link.
    fs::create_symlink("/dev/zero", zeroLink);
    struct Case {
        std::string path;
        InputFile::Failure failure;
        std::string reason;
    };
    const Case cases[] = {
        {fifo, InputFile::Failure::NotRegular, "is a FIFO, not a regular file"},
        {zeroLink, InputFile::Failure::NotRegular, "is a character device, not a regular file"},
        {"/dev/null", InputFile::Failure::NotRegular, "is a character device, not a regular file"},
        {dir.path().string(), InputFile::Failure::NotRegular, "is a directory, not a regular file"},
        {dir / "missing", InputFile::Failure::Missing, "no such file"},
        {dir / "missing/below", InputFile::Failure::Missing, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        InputFile::Failure failure = InputFile::Failure::None;
        // The cap of 1 MiB is far above anything here, so size is not the reason for a refusal.
        EXPECT_FALSE(InputFile::Read(c.path, 1 << 20, error, failure));
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(error, c.reason);
        EXPECT_FALSE(InputFile::ReadHead(c.path, 16, error));
        // Covers both calls above and catches a refusal that comes only after a long wait.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}

TEST(InputFile, TheSizeCapRefusesAWholeReadButNotAHead) {
    testsupport::TempDir dir;
    const std::string file = dir / "big";
    std::ofstream(file, std::ios::binary) << std::string(2048, 'x');
    std::string error;
    InputFile::Failure failure = InputFile::Failure::None;
    EXPECT_FALSE(InputFile::Read(file, 1024, error, failure));
    EXPECT_EQ(failure, InputFile::Failure::TooLarge);
    EXPECT_EQ(error, "is 2048 bytes, more than the 1 KB allowed");
    // The cap is inclusive: 2048 bytes pass a cap of 2048, while the cap of 1024 above refused
    // them.
    EXPECT_EQ(InputFile::Read(file, 2048, error), std::string(2048, 'x'));
    // Takes the first 100 of the 2048 bytes; the file's full size does not matter here.
    EXPECT_EQ(InputFile::ReadHead(file, 100, error), std::string(100, 'x'));
    // Through a link to a regular file: read as the file.
    fs::create_symlink(file, dir / "link");
    EXPECT_EQ(InputFile::ReadHead(dir / "link", 3, error), "xxx");
}

}  // namespace
