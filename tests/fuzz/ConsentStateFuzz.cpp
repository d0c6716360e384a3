// The consent record reader on any bytes: never crashes or throws, accepts only a whole record,
// and what it accepts reads back the same after being written again.
#include <cstdint>
#include <string>

#include "engine/services/ConsentStateFile.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::ConsentStateFile;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto choice = ConsentStateFile::Parse(bytes);
    if (!choice) return 0;
    FUZZ_CHECK(*choice != ConsentStateFile::Choice::Unknown, "a record holds an answer");
    FUZZ_CHECK(size <= ConsentStateFile::kMaxFileBytes, "oversized records are refused");
    FUZZ_CHECK(ConsentStateFile::Parse(ConsentStateFile::Format(*choice)) == choice, "round trip");
    return 0;
}
