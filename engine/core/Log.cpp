/*
 * Escapes each message into one line and passes it to stderr, the open log file and the registered
 * sinks. The file, the stderr switch and the sink list live in one process-wide state guarded by a
 * mutex. That mutex is not recursive, so code holding it must not log. A failed write closes the
 * file, and the reason is kept until CloseFile reports it or another file is opened.
 */
#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    FILE* file = nullptr;
    // Why the file stopped taking lines; empty while it takes them.
    std::string fileError;
    bool toStderr = true;
    int nextSinkId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& State() {
    // Built on first use, so logging also works from the constructors of globals in other source
    // files.
    static LogState state;
    return state;
}

const char* Prefix(Log::Level level) {
    switch (level) {
        case Log::Level::Warning:
            return "warning: ";
        case Log::Level::Error:
            return "error: ";
        default:
            return "";
    }
}

}  // namespace

void Log::Info(std::string_view line) {
    Write(Level::Info, line);
}
void Log::Warning(std::string_view line) {
    Write(Level::Warning, line);
}
void Log::Error(std::string_view line) {
    Write(Level::Error, line);
}

std::string Log::OneLine(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the c < 0x20
        // test without this cast.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            // The high four bits come first: 0x1b gives 1, then b.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

void Log::Write(Level level, std::string_view text) {
    // Sinks get a view into this local string, so a sink that keeps the text must copy it.
    const std::string escaped = OneLine(text);
    const std::string_view line = escaped;
    std::vector<Sink> sinks;
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        if (s.toStderr) {
            std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
        }
        if (s.file) {
            const int n =
                std::fprintf(s.file, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
            // Flushing each line makes a full disk show up at the line that hit it. The reason is
            // taken from errno before fclose can change it.
            if (n < 0 || std::fflush(s.file) != 0) {
                // Said once, when the log file is closed, rather than tried again on every line.
                s.fileError = std::strerror(errno);
                std::fclose(s.file);
                s.file = nullptr;
            }
        }
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    // Sinks run outside the lock so that one may log or remove itself.
    for (auto& sink : sinks) sink(level, line);
}

bool Log::OpenFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        // Logged before the lock is taken, because Write locks the same mutex. A file opened
        // earlier stays in use.
        Warning("cannot open log file " + path);
        return false;
    }
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = f;
    s.fileError.clear();
    return true;
}

// Succeeds when no file is open and no write error is waiting. Reporting an error also clears it,
// so a second call returns true.
bool Log::CloseFile(std::string* error) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file && std::fclose(s.file) != 0) s.fileError = std::strerror(errno);
    s.file = nullptr;
    const bool ok = s.fileError.empty();
    if (error) *error = s.fileError;
    s.fileError.clear();
    return ok;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetStderrEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

}  // namespace engine
