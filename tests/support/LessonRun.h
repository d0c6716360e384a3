#pragma once

// Runs of the whole program through lessons, for the memory checks of the test suite and the
// benchmarks: lesson after lesson from the main menu, each with every lecture, the drive (the
// autopilot), the replay of that drive and the way back to the main menu.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lessonrun {

struct Process {
    int status = -1;   // exit status, -1 when it did not exit normally
    long peakKb = 0;   // its peak resident memory
    std::string output;
};

// How often `text` holds `what`.
inline int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Starts `argv` (the program first) with `env` added to this process's environment and its
// output in `logFile`; its process id, or -1.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& logFile) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::FILE* log = std::freopen(logFile.c_str(), "w", stdout);
        if (log) dup2(fileno(stdout), fileno(stderr));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Runs `argv` (the program first) with `env` added to this process's environment; its output
// goes to `logFile`. Waits for it and reports its peak resident memory.
inline Process Run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& logFile) {
    Process result;
    const pid_t pid = Spawn(argv, env, logFile);
    if (pid < 0) return result;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) == pid) {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.peakKb = usage.ru_maxrss;
    }
    std::ifstream in(logFile);
    result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

// Resident memory of process `pid` now, in kB; 0 when it cannot be read.
inline long ResidentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// As Run, and besides: each time the output gains a line holding `mark`, the resident memory a
// moment later (`settleMs`, while the program stays in that state), in order.
inline Process RunSampling(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                           const std::string& logFile, const std::string& mark, int settleMs,
                           std::vector<long>& samplesKb) {
    Process result;
    std::ofstream(logFile).close();
    const pid_t pid = Spawn(argv, env, logFile);
    if (pid < 0) return result;
    int status = 0;
    struct rusage usage {};
    int seen = 0;
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        std::ifstream in(logFile);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (const int marks = Count(text, mark); marks > seen) {
            seen = marks;
            usleep(static_cast<useconds_t>(settleMs) * 1000);
            samplesKb.push_back(ResidentKb(pid));
        }
        usleep(5000);
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakKb = usage.ru_maxrss;
    std::ifstream in(logFile);
    result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

inline void WritePrefs(const std::string& path) {
    std::ofstream(path) << R"({"language":"english","first_start":"false","first_lecture":"false","gdpr_consent":"agree"})";
}

// Game seconds from tapping a lesson on the selection screen until the selection screen is back
// after its lectures and its drive, from a quick headless run; nothing when it never comes back.
inline std::optional<double> LessonLengthSec(const std::string& program, const std::string& data,
                                             const std::filesystem::path& dir, const std::string& lesson) {
    constexpr double kStep = 0.5, kLimit = 400;
    const std::filesystem::path dumps = dir / ("probe_" + lesson);
    std::filesystem::create_directories(dumps);
    nlohmann::json events = nlohmann::json::array({{{"t", 1}, {"tap", "ClickStage" + lesson}}});
    for (double t = 2; t < kLimit; t += kStep)
        events.push_back({{"t", t}, {"dump", (dumps / (std::to_string(static_cast<int>(t * 2)) + ".json")).string()}});
    const std::string script = (dir / ("probe_" + lesson + ".json")).string();
    std::ofstream(script) << events.dump();
    const std::string prefs = (dir / "probe_prefs.json").string();
    WritePrefs(prefs);
    Run({program, "--headless", "--fixed-dt", "0.0166667", "--seconds", std::to_string(kLimit), "--data", data,
         "--prefs", prefs, "--scene", "SelectStage", "--autopilot", "--script", script},
        {}, (dir / "probe.log").string());
    std::optional<double> length;
    for (double t = 2; t < kLimit && !length; t += kStep) {
        std::ifstream in(dumps / (std::to_string(static_cast<int>(t * 2)) + ".json"));
        const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
        if (dump.is_object() && dump.value("scene", "") == "SelectStage") length = t - 1;
    }
    std::filesystem::remove_all(dumps);
    return length;
}

// The script of a session: from the main menu, each lesson in turn, then its replay, then back to
// the main menu, which stays up `menuStaySec`. `shotEverySec` > 0 adds a screenshot that often (a headless run draws only
// then). Its length in game seconds goes to `lengthSec`.
inline std::string SessionScript(const std::vector<std::string>& lessons, const std::map<std::string, double>& lengths,
                                 double shotEverySec, const std::string& shotFile, double& lengthSec,
                                 double menuStaySec = 3) {
    nlohmann::json events = nlohmann::json::array();
    double t = 2;
    auto at = [&](const std::string& target, double wait) {
        events.push_back({{"t", t}, {"tap", target}});
        t += wait;
    };
    at("PerformGameStart", 3);
    for (const std::string& lesson : lessons) {
        at("ClickStage" + lesson, lengths.at(lesson) + 2);
        at("ClickWatchLastDrive", 6);
        at("ClickBack", 2);
        at("ClickTitle", menuStaySec);
        at("PerformGameStart", 3);
    }
    lengthSec = t;
    if (shotEverySec > 0) {
        nlohmann::json all = nlohmann::json::array();
        size_t next = 0;
        for (double s = 0.5; s < t; s += shotEverySec) {
            while (next < events.size() && events[next]["t"].get<double>() <= s) all.push_back(events[next++]);
            all.push_back({{"t", s}, {"screenshot", shotFile}});
        }
        while (next < events.size()) all.push_back(events[next++]);
        events = all;
    }
    return events.dump();
}

}  // namespace lessonrun
