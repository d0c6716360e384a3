// The codecs come with the video library, which the game loads when the first clip opens: a run
// that shows no clip never maps them, and a game whose library is missing or damaged says so
// once and goes on, its lectures skipped as clips that cannot be found.
#include <SDL.h>
#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/ScenarioRunner.h"

namespace {

namespace fs = std::filesystem;
using VideoLibraryScenario = scenario::Run;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int CountLines(const std::string& text, const std::string& part) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
    return n;
}

// Runs `program` headless; `env` goes before it on the command line. The exit status.
int RunProgram(const std::string& env, const std::string& program, const std::string& args) {
    const std::string cmd = env + " " + program + " --headless --fixed-dt 0.0166667 --data " + DS_DATA_DIR + " " +
                            args + " >/dev/null 2>&1";
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string Scene(const nlohmann::json& dump) {
    return dump.is_object() && dump["scene"].is_string() ? dump["scene"].get<std::string>() : "(no dump)";
}

// What the dynamic loader mapped, from its own account of the run, and whether the log tells of
// the library: the menu maps no codec; the first lecture clip brings them in.
TEST_F(VideoLibraryScenario, TheCodecsAreMappedOnlyOnceAClipOpens) {
    struct Case {
        const char* what;
        const char* args;
        const char* scene;
        bool codecs;
    };
    const Case cases[] = {
        {"the main menu", "--seconds 1", "MainMenu", false},
        {"a lecture", "--scene PlayVideo --stage 1_1 --seconds 2", "PlayVideo", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path loader = dir / "loader";
        fs::remove_all(loader);
        fs::create_directories(loader);
        const std::string log = Path("game.log");
        const int status = RunProgram("LD_DEBUG=files LD_DEBUG_OUTPUT=" + (loader / "ld").string(), DS_GAME_BINARY,
                                      std::string(c.args) + " --prefs " + Path("prefs.json") + " --log " + log +
                                          " --dump-state " + Path("state.json"));
        ASSERT_EQ(status, 0);
        EXPECT_EQ(Scene(ReadJson("state.json")), c.scene);
        std::string mapped;
        for (const auto& e : fs::directory_iterator(loader)) mapped += ReadAll(e.path());
        ASSERT_NE(mapped.find("file=libSDL2"), std::string::npos) << "no account of the loader";
        EXPECT_EQ(mapped.find("file=libavcodec") != std::string::npos, c.codecs);
        EXPECT_EQ(mapped.find("file=libavformat") != std::string::npos, c.codecs);
        EXPECT_EQ(CountLines(ReadAll(log), "video library loaded from"), c.codecs ? 1 : 0) << ReadAll(log);
    }
}

// The game copied into a folder of its own, beside it what stands in for its library. The lecture
// is skipped at once to the drive, with one line naming the library and why.
TEST_F(VideoLibraryScenario, WithoutAWorkingLibraryTheLectureIsSkippedWithOneLine) {
    Dl_info sdl{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&SDL_GetTicks), &sdl), 0);
    ASSERT_NE(sdl.dli_fname, nullptr);
    struct Case {
        const char* what;
        std::string from;  // copied in as the library; empty: none
        const char* why;
    };
    const Case cases[] = {
        {"missing", "", "No such file"},
        {"not a library", "text", "file too short"},
        {"a library of something else", sdl.dli_fname, "has no video entry"},
    };
    const fs::path copy = dir / "game";
    fs::create_directories(copy);
    fs::copy_file(DS_GAME_BINARY, copy / "drivingschool");
    WriteFile("text", "not a library\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path library = copy / "libds_video.so";
        fs::remove(library);
        if (!c.from.empty()) fs::copy_file(c.from == "text" ? fs::path(Path("text")) : fs::path(c.from), library);
        const std::string log = Path("game.log");
        fs::remove(log);
        const int status = RunProgram("", (copy / "drivingschool").string(),
                                      "--scene PlayVideo --stage 1_1 --seconds 2 --prefs " + Path("prefs.json") +
                                          " --log " + log + " --dump-state " + Path("state.json"));
        ASSERT_EQ(status, 0);
        EXPECT_EQ(Scene(ReadJson("state.json")), "PlayCar");
        const std::string text = ReadAll(log);
        EXPECT_EQ(CountLines(text, "video library " + library.string() + " cannot be loaded"), 1) << text;
        EXPECT_EQ(CountLines(text, c.why), 1) << text;
        // Told once for the library, not once more for every clip.
        EXPECT_EQ(CountLines(text, "video "), 1) << text;
    }
}

}  // namespace
