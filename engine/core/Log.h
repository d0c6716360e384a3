#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The debug log: every line goes to stderr and, once a file is opened, to that file too.
// Tests can add a sink to see exactly what was logged. Messages quote outside input (file
// contents, preference values, script names), so each is written as one line with its control
// characters escaped (OneLine): a newline or a terminal escape sequence in a value can neither
// forge a log line nor reach the terminal as itself.
class Log {
public:
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(Level level, std::string_view line);

    // `text` with every control character (C0 and DEL) written as an escape: "\n" for a line
    // break, "\x1b" and the like for the rest. Everything else, UTF-8 included, is kept.
    static std::string OneLine(std::string_view text);

    // Also writes every later line to `path`; false (and a warning) when it cannot be opened.
    // A line that cannot be written (a full disk) ends the writing to the file; CloseFile then
    // tells why.
    static bool OpenFile(const std::string& path);
    // False, with the reason in `error`, when a line could not be written to the file.
    static bool CloseFile(std::string* error = nullptr);

    // Sinks see every line after they are added; the returned id removes the sink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // stderr output can be silenced (tests); file and sinks still receive lines.
    static void SetStderrEnabled(bool enabled);
};

}  // namespace engine
