#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

// A fresh folder of the running test's own under the system's temporary directory:
// "<prefix>_<pid>_<suite>_<test>", one level deep whatever the test is called (a parameterised
// test's name holds '/', which would otherwise leave its parent folder behind).
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "_" + std::to_string(::getpid());
    if (test) name += std::string("_") + test->test_suite_name() + "_" + test->name();
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir;
}

// Removes what FreshTestFolder made, whatever the test's outcome; DS_KEEP_TEST_FOLDERS=1 keeps
// it for a look after a failure.
inline void RemoveTestFolder(const std::filesystem::path& dir) {
    if (dir.empty()) return;
    if (const char* keep = std::getenv("DS_KEEP_TEST_FOLDERS"); keep && *keep == '1') {
        std::printf("test folder kept: %s\n", dir.c_str());
        return;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace testsupport
