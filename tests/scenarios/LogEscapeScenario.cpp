// Values from outside (a preference, an argument, a script) that hold control characters reach
// the log and the terminal escaped: a newline cannot forge a log line of its own, and an escape
// sequence cannot recolour or clear the player's terminal.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/ScenarioRunner.h"

extern char** environ;

namespace {

struct LogEscape : scenario::Run {
    struct Outcome {
        int status = -1;
        std::string output;  // stdout and stderr
        std::string log;     // the --log file
    };

    // Runs the real program with these arguments as given (no shell between), headless with its
    // own preference file and log file.
    Outcome Play(std::vector<std::string> args) const {
        std::vector<std::string> all{DS_GAME_BINARY, "--headless",     "--fixed-dt", "0.05",
                                     "--data",       DS_DATA_DIR,      "--prefs",    Path("prefs.json"),
                                     "--log",        Path("game.log"), "--seconds",  "1"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = Path("output.txt");
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        Outcome o;
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int st = 0;
            waitpid(pid, &st, 0);
            o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        o.output = Read("output.txt");
        o.log = Read("game.log");
        return o;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // The value went into a line (escaped; empty: need not be there), and no control character
    // but the line ends did.
    static void ExpectEscaped(const std::string& text, const std::string& escaped, const char* what) {
        SCOPED_TRACE(what);
        if (!escaped.empty()) {
            EXPECT_NE(text.find(escaped), std::string::npos) << text;
        }
        for (char c : text) {
            const auto u = static_cast<unsigned char>(c);
            EXPECT_FALSE((u < 0x20 && u != '\n') || u == 0x7f) << "raw byte " << int(u) << " in:\n" << text;
            if ((u < 0x20 && u != '\n') || u == 0x7f) break;
        }
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            EXPECT_NE(line.rfind("forged", 0), 0u) << "a line of its own: " << line;
    }
};

TEST_F(LogEscape, ALanguagePreferenceWithANewlineAndAnEscape) {
    WriteFile("prefs.json", R"({"language":"x\n\u001b[31mforged"})");
    const Outcome o = Play({});
    EXPECT_EQ(o.status, 0) << o.output;
    ExpectEscaped(o.log, "x\\n\\x1b[31mforged", "log file");
    ExpectEscaped(o.output, "x\\n\\x1b[31mforged", "terminal");
}

TEST_F(LogEscape, AnUnknownSceneName) {
    const Outcome o = Play({"--scene", "Nope\n\x1b[2Jforged"});
    EXPECT_EQ(o.status, 2) << o.output;
    // A bad argument is told on the terminal only, before the game starts.
    ExpectEscaped(o.log, "", "log file");
    ExpectEscaped(o.output, "Nope\\n\\x1b[2Jforged", "terminal");
}

TEST_F(LogEscape, AScriptTapOnANameThatIsNoObject) {
    WriteFile("script.json", R"([{"t":0.2,"tap":"No\u001b]0;title\u0007\nforged"}])");
    const Outcome o = Play({"--script", Path("script.json")});
    EXPECT_EQ(o.status, 0) << o.output;
    ExpectEscaped(o.log, "No\\x1b]0;title\\x07\\nforged", "log file");
    ExpectEscaped(o.output, "No\\x1b]0;title\\x07\\nforged", "terminal");
}

}  // namespace
