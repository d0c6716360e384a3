// The table of damaged inputs (tests/damaged/cases.txt): each case runs the real program headless
// with one damaged file in its place (or an odd command line, or a special file), and checks the
// exit status, the one line that names the fault, that the run ended by itself, and what became
// of the file. Every crash, hang or data loss found by hand or by fuzzing becomes a line here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kCaseDir = fs::path(DS_SOURCE_DIR) / "tests" / "damaged";

struct Case {
    std::string name;
    std::string role;   // prefs | services | script | data:<relative path> | none
    std::string input;  // a file under tests/damaged, fifo, link:<target>, link-to-copy:<file>, nest:N:<text>
    std::string arguments;  // {dir} is the case's folder, {input} where the input was put
    int exitStatus = 0;
    std::string expected;  // text the output must hold (empty: nothing required)
    std::string checks;    // space-separated: aside unchanged kept signal=TERM@S
    int line = 0;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::string Trim(std::string s) {
    const size_t b = s.find_first_not_of(" \t");
    const size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::vector<Case> LoadCases() {
    std::vector<Case> cases;
    std::ifstream in(kCaseDir / "cases.txt");
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (Trim(line).empty() || Trim(line)[0] == '#') continue;
        std::vector<std::string> cols;
        std::stringstream ss(line);
        for (std::string col; std::getline(ss, col, '|');) cols.push_back(Trim(col));
        while (cols.size() < 7) cols.emplace_back();
        Case c{cols[0], cols[1], cols[2], cols[3], std::atoi(cols[4].c_str()), cols[5], cols[6], number};
        cases.push_back(std::move(c));
    }
    return cases;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Replace(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// An input file as the case uses it: {dir} is the case's folder; {fifo NAME} a FIFO of that name
// made there (for a file that names one); {nest N} is an array nested N deep; {repeat N}TEXT{/repeat} is TEXT N
// times, comma-separated. Big inputs stay small files.
std::string Expand(std::string text, const fs::path& dir) {
    Replace(text, "{dir}", dir.string());
    for (size_t at = text.find("{fifo "); at != std::string::npos; at = text.find("{fifo ")) {
        const size_t end = text.find('}', at);
        const fs::path fifo = dir / text.substr(at + 6, end - at - 6);
        if (!fs::exists(fifo)) {
            EXPECT_EQ(mkfifo(fifo.c_str(), 0644), 0) << fifo;
        }
        text.replace(at, end - at + 1, fifo.string());
    }
    for (size_t at = text.find("{nest "); at != std::string::npos; at = text.find("{nest ")) {
        const size_t end = text.find('}', at);
        const size_t n = std::stoul(text.substr(at + 6, end - at - 6));
        text.replace(at, end - at + 1, std::string(n, '[') + std::string(n, ']'));
    }
    for (size_t at = text.find("{repeat "); at != std::string::npos; at = text.find("{repeat ")) {
        const size_t end = text.find('}', at);
        const size_t n = std::stoul(text.substr(at + 8, end - at - 8));
        const size_t close = text.find("{/repeat}", end);
        const std::string unit = text.substr(end + 1, close - end - 1);
        std::string out;
        out.reserve(n * (unit.size() + 1));
        for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + unit;
        text.replace(at, close + 9 - at, out);
    }
    return text;
}

// The data folder as hard links to the built one: cheap, stays inside its own root (no
// symlinks), and a file is replaced by unlinking it first, never by writing through the link.
void LinkTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            fs::create_directories(target);
            continue;
        }
        std::error_code ec;
        fs::create_hard_link(entry.path(), target, ec);
        if (ec) fs::copy_file(entry.path(), target, ec);
    }
}

struct Outcome {
    int status = -1;  // exit status, or 128 + signal
    bool timedOut = false;
    std::string output;
};

std::vector<std::string> SplitArgs(const std::string& text) {
    std::vector<std::string> args;
    std::stringstream ss(text);
    for (std::string a; ss >> a;) args.push_back(a);
    return args;
}

Outcome RunGame(const std::vector<std::string>& args, const fs::path& outputFile, int signalNumber,
                double signalAfterSec) {
    std::vector<std::string> argv{DS_GAME_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    Outcome out;
    const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        out.output = "cannot start the game";
        return out;
    }
    // Sanitizer builds run several times slower; a hang is still far beyond this.
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::seconds(90);
    bool signalled = signalNumber == 0;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (!signalled && elapsed >= std::chrono::duration<double>(signalAfterSec)) {
            kill(pid, signalNumber);
            signalled = true;
        }
        if (elapsed > limit) {
            out.timedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    out.output = ReadBytes(outputFile);
    return out;
}

class DamagedInput : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedInput, EndsCleanlyAndNamesTheFault) {
    const Case& c = GetParam();
    SCOPED_TRACE("tests/damaged/cases.txt line " + std::to_string(c.line) + ": " + c.name);
    const fs::path dir = fs::path(DS_BINARY_DIR) / "damaged-runs" / c.name;
    fs::remove_all(dir);
    fs::create_directories(dir);

    fs::path data = DS_DATA_DIR;
    fs::path placed;  // where the input went
    std::string inputBytes;
    if (c.role.starts_with("data:")) {
        data = dir / "data";
        LinkTree(DS_DATA_DIR, data);
        placed = data / c.role.substr(5);
        fs::remove(placed);
        fs::create_directories(placed.parent_path());
    } else if (c.role == "prefs") {
        placed = dir / "prefs.json";
    } else if (c.role == "services") {
        placed = dir / "services.json";
    } else if (c.role == "script") {
        placed = dir / "script.json";
    } else {
        ASSERT_EQ(c.role, "none") << "unknown role";
    }
    if (!placed.empty()) {
        if (c.input == "fifo") {
            ASSERT_EQ(mkfifo(placed.c_str(), 0644), 0);
        } else if (c.input.starts_with("link:")) {
            fs::create_symlink(c.input.substr(5), placed);
        } else if (c.input.starts_with("link-to-copy:")) {
            // A link to a regular file elsewhere: the program must read and write the target.
            const fs::path real = dir / "elsewhere" / placed.filename();
            fs::create_directories(real.parent_path());
            std::ofstream(real, std::ios::binary) << Expand(ReadBytes(kCaseDir / c.input.substr(13)), dir);
            fs::create_symlink(real, placed);
            inputBytes = ReadBytes(real);
        } else if (!c.input.empty()) {
            ASSERT_TRUE(fs::exists(kCaseDir / c.input)) << "missing input " << c.input;
            inputBytes = Expand(ReadBytes(kCaseDir / c.input), dir);
            std::ofstream(placed, std::ios::binary) << inputBytes;
        }
    }

    std::string arguments = c.arguments;
    Replace(arguments, "{dir}", dir.string());
    Replace(arguments, "{input}", placed.string());
    Replace(arguments, "{data}", data.string());
    std::string expected = c.expected;
    Replace(expected, "{dir}", dir.string());
    Replace(expected, "{input}", placed.string());
    Replace(expected, "{data}", data.string());
    std::vector<std::string> args = SplitArgs(arguments);
    auto has = [&args](const char* option) {
        return std::find(args.begin(), args.end(), option) != args.end();
    };
    std::vector<std::string> base{"--headless", "--data", data.string()};
    if (!has("--prefs")) base.insert(base.end(), {"--prefs", (dir / "prefs.json").string()});
    if (!has("--fixed-dt")) base.insert(base.end(), {"--fixed-dt", "0.05"});
    if (!has("--seconds") && c.checks.find("signal=") == std::string::npos)
        base.insert(base.end(), {"--seconds", "0.5"});
    if (c.role == "services") base.insert(base.end(), {"--services", placed.string()});
    if (c.role == "script") base.insert(base.end(), {"--script", placed.string()});
    args.insert(args.begin(), base.begin(), base.end());

    int signalNumber = 0;
    double signalAfter = 0;
    for (const std::string& check : SplitArgs(c.checks)) {
        if (!check.starts_with("signal=")) continue;
        const std::string spec = check.substr(7);
        const std::string name = spec.substr(0, spec.find('@'));
        signalNumber = name == "TERM" ? SIGTERM : name == "INT" ? SIGINT : name == "HUP" ? SIGHUP : 0;
        ASSERT_NE(signalNumber, 0) << "unknown signal " << name;
        signalAfter = std::atof(spec.substr(spec.find('@') + 1).c_str());
    }

    const Outcome out = RunGame(args, dir / "output.txt", signalNumber, signalAfter);
    ASSERT_FALSE(out.timedOut) << "the run did not end; output:\n" << out.output;
    EXPECT_EQ(out.status, c.exitStatus) << "output:\n" << out.output;
    if (!expected.empty()) {
        EXPECT_NE(out.output.find(expected), std::string::npos) << "output:\n" << out.output;
    }
    for (const char* sanitizer : {"AddressSanitizer", "runtime error:", "LeakSanitizer"}) {
        EXPECT_EQ(out.output.find(sanitizer), std::string::npos) << out.output;
    }
    // One line names the fault: the same fault is not reported again and again.
    if (!expected.empty()) {
        size_t count = 0;
        for (size_t at = out.output.find(expected); at != std::string::npos;
             at = out.output.find(expected, at + 1))
            ++count;
        EXPECT_LE(count, 1u) << "reported " << count << " times:\n" << out.output;
    }

    for (const std::string& check : SplitArgs(c.checks)) {
        if (check == "aside") {
            // Damaged preferences are moved aside byte for byte, never lost.
            EXPECT_EQ(ReadBytes(dir / "prefs.json.damaged"), inputBytes) << "the set-aside copy differs";
        } else if (check == "unchanged") {
            EXPECT_EQ(ReadBytes(placed), inputBytes) << placed << " was changed";
        } else if (check == "special") {
            // The special file is still what it was: the program never replaced it.
            struct stat st {};
            ASSERT_EQ(lstat(placed.c_str(), &st), 0);
            EXPECT_FALSE(S_ISREG(st.st_mode)) << placed << " became a regular file";
        } else if (check == "link-target-written") {
            EXPECT_NE(ReadBytes(dir / "elsewhere" / placed.filename()).find("car_color"), std::string::npos);
        } else if (check == "null-device") {
            struct stat st {};
            ASSERT_EQ(stat("/dev/null", &st), 0);
            EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/null was replaced";
        } else if (check == "prefs-written") {
            // A first start writes the defaults: the run got far enough to store them.
            EXPECT_NE(ReadBytes(dir / "prefs.json").find("car_color"), std::string::npos);
        } else if (!check.starts_with("signal=")) {
            ADD_FAILURE() << "unknown check " << check;
        }
    }
    if (!HasFailure()) fs::remove_all(dir);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedInput, ::testing::ValuesIn(LoadCases()), CaseName);

TEST(DamagedInputTable, EveryInputFileIsUsedByACase) {
    std::vector<Case> cases = LoadCases();
    ASSERT_FALSE(cases.empty());
    for (const auto& entry : fs::recursive_directory_iterator(kCaseDir)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), kCaseDir).string();
        if (rel == "cases.txt" || rel.ends_with(".cpp") || rel == "README.md") continue;
        bool used = false;
        for (const Case& c : cases) used = used || c.input == rel || c.input == "link-to-copy:" + rel;
        EXPECT_TRUE(used) << rel << " is in tests/damaged but no case uses it";
    }
}

}  // namespace
