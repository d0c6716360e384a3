#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

// What a logged value turns into: control characters escaped, everything else (UTF-8 text of
// any script included) as it was.
TEST(Log, OneLineEscapesControlCharactersOnly) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : std::vector<Case>{
             {"plain text", "plain text"},
             {"two\nlines", "two\\nlines"},
             {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
             {"cr\rtab\tbell\a", "cr\\x0dtab\\x09bell\\x07"},
             {std::string("nul\0end", 7), "nul\\x00end"},
             {"del\x7f", "del\\x7f"},
             {"Ütközés! 撞车了！ اصطدام!", "Ütközés! 撞车了！ اصطدام!"},
             {"a backslash \\n stays", "a backslash \\n stays"},
         }) {
        EXPECT_EQ(engine::Log::OneLine(c.in), c.out);
    }
}

// Every message is one line in the file and for the sinks, whatever the value in it holds.
TEST(Log, AMessageWithControlCharactersIsOneLineInTheFileAndTheSinks) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("ds_log_" + std::to_string(::getpid()) + ".txt");
    ASSERT_TRUE(engine::Log::OpenFile(file.string()));
    std::vector<std::string> seen;
    const int sink =
        engine::Log::AddSink([&seen](engine::Log::Level, std::string_view line) { seen.emplace_back(line); });
    engine::Log::SetStderrEnabled(false);
    engine::Log::Warning("language \"x\nwarning: forged\x1b[2J\"");
    engine::Log::SetStderrEnabled(true);
    engine::Log::RemoveSink(sink);
    engine::Log::CloseFile();
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    EXPECT_EQ(text, "warning: language \"x\\nwarning: forged\\x1b[2J\"\n");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "language \"x\\nwarning: forged\\x1b[2J\"");
}

}  // namespace
