// A lesson's storyboard is read by the filming tool from the data folder, where a hand edit can
// leave anything. Parsed for every lesson's clip count, it must give either a storyboard whose
// every value is in range or one line of error, and never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The parser lives with the filming tool, not in the game library.
#include "tools/lectureclips/Storyboard.cpp"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using lectureclips::Action;
    using lectureclips::Storyboard;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int clips = 1; clips <= 3; ++clips) {
        std::string error;
        const auto board = Storyboard::Parse(text, "1_1", clips, error);
        FUZZ_CHECK(board.has_value() == error.empty(), "a result or an error, never both");
        if (!board) {
            FUZZ_CHECK(error.find('\n') == std::string::npos, "the error is one line");
            continue;
        }
        FUZZ_CHECK(!board->steps.empty() && board->steps.size() <= Storyboard::kMaxSteps, "step count");
        FUZZ_CHECK(board->Lectures().size() == static_cast<size_t>(clips), "every clip, in order");
        for (const auto& step : board->steps) {
            FUZZ_CHECK(step.entry >= 1, "entries from 1");
            FUZZ_CHECK(step.afterSec >= 2.0 && step.afterSec <= Storyboard::kMaxAfterSec, "after in range");
            FUZZ_CHECK(step.actions.size() <= Storyboard::kMaxActions, "action count");
            for (const Action& a : step.actions) {
                FUZZ_CHECK(a.wheelDeg >= -45 && a.wheelDeg <= 45, "wheel in range");
                FUZZ_CHECK(a.seconds >= 0 && a.seconds <= Storyboard::kMaxHoldSec, "hold in range");
                FUZZ_CHECK(a.leg >= 0, "leg from 0");
                FUZZ_CHECK(!a.Describe().empty(), "every action describes itself");
            }
        }
    }
    return 0;
}
