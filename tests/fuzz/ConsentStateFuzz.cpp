// The consent record on any bytes. The reader never crashes or throws, accepts only a whole
// record, and what it accepts reads back the same after being written again. Loading the bytes
// from the file beside a stopped writer's temporary: an accepted record is left as it is, a
// refused one is moved aside byte for byte with one line (never lost), the temporary is cleared,
// and a new answer afterwards is a whole record with nothing left beside it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/services/ConsentStateFile.h"
#include "support/FuzzCheck.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using fuzzsupport::ReadBytes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::ConsentStateFile;
    engine::Log::SetStderrEnabled(false);
    static int warnings = 0;
    static const int sink = engine::Log::AddSink([](engine::Log::Level level, std::string_view) {
        if (level == engine::Log::Level::Warning) ++warnings;
    });
    (void)sink;

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto choice = ConsentStateFile::Parse(bytes);
    if (choice) {
        FUZZ_CHECK(*choice != ConsentStateFile::Choice::Unknown, "a record holds an answer");
        FUZZ_CHECK(size <= ConsentStateFile::kMaxFileBytes, "oversized records are refused");
        FUZZ_CHECK(ConsentStateFile::Parse(ConsentStateFile::Format(*choice)) == choice, "round trip");
    }

    const fs::path dir = fuzzsupport::ScratchFolder("consent");
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    const fs::path file = dir / "consent.json";
    std::ofstream(file, std::ios::binary) << bytes;
    // A writer that was stopped: no process has a pid this large.
    const fs::path leftover = dir / "consent.json.tmp99999999";
    std::ofstream(leftover, std::ios::binary) << "{\"version\": 1, \"cho";

    warnings = 0;
    ConsentStateFile record(file.string());
    const ConsentStateFile::Choice loaded = record.Load();
    FUZZ_CHECK(!fs::exists(leftover), "a stopped writer's temporary is cleared");
    if (choice) {
        FUZZ_CHECK(loaded == *choice, "the file holds what the bytes hold");
        FUZZ_CHECK(ReadBytes(file) == bytes, "an accepted record is not touched");
        FUZZ_CHECK(warnings == 0, "an accepted record says nothing");
        FUZZ_CHECK(record.setAsidePath().empty(), "an accepted record stays");
    } else {
        FUZZ_CHECK(loaded == ConsentStateFile::Choice::Unknown, "a refused record is no answer");
        FUZZ_CHECK(record.setAsidePath() == (dir / "consent.json.damaged").string(), "set aside");
        FUZZ_CHECK(ReadBytes(record.setAsidePath()) == bytes, "the set-aside copy is byte-exact");
        FUZZ_CHECK(!fs::exists(file), "a set-aside record is moved, not copied");
        FUZZ_CHECK(warnings == 1, "a refused record is said in one line");
    }

    FUZZ_CHECK(record.Save(ConsentStateFile::Choice::Denied), "a new answer is stored");
    FUZZ_CHECK(ConsentStateFile::Parse(ReadBytes(file)) == ConsentStateFile::Choice::Denied,
               "a whole record");
    for (const auto& entry : fs::directory_iterator(dir))
        FUZZ_CHECK(entry.path().filename().string().find(".tmp") == std::string::npos,
                   "no temporary is left");
    return 0;
}
