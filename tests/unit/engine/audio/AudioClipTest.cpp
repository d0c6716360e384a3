/*
 * Checks how WAV bytes become a clip of interleaved stereo floats at 44100 Hz, and how bad input
 * is turned away. The tests build their WAV data in memory, then either write it to a temporary
 * folder for LoadWav or hand it straight to FromWavBytes. A log capture opened before the load
 * shows whether it was silent or gave its one warning. Inputs at another rate are compared within
 * a tolerance because they are resampled; inputs already at 44100 Hz are compared sample by
 * sample.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "support/AudioTestSupport.h"

using namespace engine;
using audiotest::LogCapture;
using audiotest::TempDir;
using audiotest::WavBytes;
using audiotest::WriteBytes;

namespace {

struct WavFormatCase {
    const char* name;
    int rate;
    int channels;
    int bits;
    int sample;           // the value every sample of the file holds
    float expectedLevel;  // what it must read as, on both channels
};

// Found by GoogleTest through the parameter's namespace, so a failure shows the case's name
// instead of the bytes of the struct.
void PrintTo(const WavFormatCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadWavFormat : public ::testing::TestWithParam<WavFormatCase> {};

INSTANTIATE_TEST_SUITE_P(Formats, LoadWavFormat,
                         ::testing::Values(WavFormatCase{"Mono22050s16", 22050, 1, 16, 16384, 0.5f},
                                           WavFormatCase{"Stereo44100s16", 44100, 2, 16, -8192, -0.25f},
                                           WavFormatCase{"Mono11025u8", 11025, 1, 8, 192, 0.5f},
                                           WavFormatCase{"Stereo48000s16", 48000, 2, 16, 24576, 0.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Half a second of a steady level: after conversion the clip lasts as long, in stereo at the
// mixer's rate, both channels at that level (away from the resampler's edges).
TEST_P(LoadWavFormat, ConvertsToFloatStereoAtTheMixerRateWithTheSameDuration) {
    const WavFormatCase& c = GetParam();
    TempDir dir;
    // Whole frames only: 11025 / 2 gives 5512, not 5512.5. The expectations below therefore start
    // from this count and not from half a second; here they come to 5512 * 44100 / 11025 = 22048
    // frames.
    const int fileFrames = c.rate / 2;
    WriteBytes(dir / "steady.wav",
               WavBytes(c.rate, c.channels, c.bits, std::vector<int>(fileFrames * c.channels, c.sample)));

    LogCapture log;
    auto clip = AudioClip::LoadWav(dir / "steady.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(log.warnings().empty());
    EXPECT_EQ(clip->name(), "steady");
    const double expectedFrames = static_cast<double>(fileFrames) * 44100 / c.rate;
    EXPECT_NEAR(static_cast<double>(clip->frames()), expectedFrames, 1.0);
    EXPECT_NEAR(clip->lengthSec(), static_cast<double>(fileFrames) / c.rate, 1.0 / 44100);
    ASSERT_EQ(clip->samples().size(), static_cast<size_t>(clip->frames()) * 2);
    // A hundred frames are left out at either end, where the resampler mixes the level with the
    // silence outside the clip.
    for (int64_t f = 100; f < clip->frames() - 100; ++f) {
        // The resampler's ripple stays well under half a percent.
        ASSERT_NEAR(clip->samples()[2 * f], c.expectedLevel, 5e-3f) << "left, frame " << f;
        ASSERT_NEAR(clip->samples()[2 * f + 1], c.expectedLevel, 5e-3f) << "right, frame " << f;
    }
}

// The two sides carry different signals, so swapped, mixed or shifted channels would fail at once.
// The file is already at 44100 Hz, which is why the frame count must match exactly.
TEST(LoadWav, KeepsTheChannelsApartAndInOrder) {
    TempDir dir;
    std::vector<int> samples;
    for (int f = 0; f < 4410; ++f) {
        samples.push_back(f);      // left rises
        samples.push_back(-8192);  // right is steady
    }
    WriteBytes(dir / "lr.wav", WavBytes(44100, 2, 16, samples));
    auto clip = AudioClip::LoadWav(dir / "lr.wav");
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->frames(), 4410);
    for (int f = 0; f < 4410; ++f) {
        ASSERT_FLOAT_EQ(clip->samples()[2 * f], f / 32768.0f) << "frame " << f;
        ASSERT_FLOAT_EQ(clip->samples()[2 * f + 1], -0.25f) << "frame " << f;
    }
}

// Sounds already at the mixer's rate keep every sample exactly, whatever way the file is laid
// out: a mono sample is heard on both sides, the extremes stay in range, an open-ended data chunk
// is read to the end.
TEST(LoadWav, SoundsAtTheMixerRateKeepEverySampleExactly) {
    // Holds both 16-bit extremes: -32768 must read as -1 and 32767 as just under 1. The same eight
    // values make eight mono frames or four stereo ones.
    const std::vector<int> ramp = {0, 1, -1, 32767, -32768, 16384, -8192, 12345};
    struct Case {
        const char* name;
        int channels;
        std::string bytes;
        size_t frames;
    };
    const Case cases[] = {
        {"mono", 1, WavBytes(44100, 1, 16, ramp), ramp.size()},
        {"stereo", 2, WavBytes(44100, 2, 16, ramp), ramp.size() / 2},
        {"stereo, open-ended", 2, WavBytes(44100, 2, 16, ramp, 0xFFFFFFFFu), ramp.size() / 2},
        {"no RIFF header", 1, WavBytes(44100, 1, 16, ramp).substr(8), ramp.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto clip = AudioClip::FromWavBytes(c.bytes, "exact", "audio/exact.wav");
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(log.warnings().empty());
        ASSERT_EQ(static_cast<size_t>(clip->frames()), c.frames);
        for (size_t f = 0; f < c.frames; ++f) {
            for (int side = 0; side < 2; ++side) {
                // Mono frame 3 expects ramp[3] on both sides; in stereo, ramp[3] is the right side
                // of frame 1. Equality can be exact because a float holds any 16-bit value divided
                // by 32768 without rounding.
                const int v = ramp[c.channels == 1 ? f : 2 * f + static_cast<size_t>(side)];
                ASSERT_EQ(clip->samples()[2 * f + static_cast<size_t>(side)], static_cast<float>(v) / 32768.0f)
                    << "frame " << f << ", side " << side;
            }
        }
    }
}

struct DamagedCase {
    const char* name;
    std::string bytes;
};

std::string CutAt(std::string bytes, size_t n) {
    return bytes.substr(0, n);
}

// 22050 samples of two bytes behind a 44-byte header. Cutting at 44 + 2000 thus leaves the header
// whole and 1000 of the samples, while the header still announces all of them.
const std::string kOneSecond = WavBytes(22050, 1, 16, std::vector<int>(22050, 1000));

// A mono WAV of 32-bit float samples at 22050 Hz.
std::string FloatWavBytes(const std::vector<float>& samples) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * sizeof(float));
    std::string b = "RIFF";
    // The RIFF size counts what follows its own field: 4 bytes of "WAVE", 24 of format chunk and 8
    // of data chunk header make 36, plus the samples. For 2205 samples that is 36 + 8820 = 8856.
    audiotest::PutU32(b, 36 + dataBytes);
    b += "WAVEfmt ";
    audiotest::PutU32(b, 16);
    audiotest::PutU16(b, 3);  // IEEE float
    audiotest::PutU16(b, 1);
    audiotest::PutU32(b, 22050);
    audiotest::PutU32(b, 22050 * 4);
    audiotest::PutU16(b, 4);
    audiotest::PutU16(b, 32);
    b += "data";
    audiotest::PutU32(b, dataBytes);
    // The floats are copied as they lie in memory, which is the byte order of a WAV file only on a
    // little-endian machine.
    b.append(reinterpret_cast<const char*>(samples.data()), dataBytes);
    return b;
}

// A tenth of a second at 22050 Hz with one sample replaced, deep inside the clip, so a check of
// only the first or last samples would miss it.
std::vector<float> SteadyWith(float odd) {
    std::vector<float> s(2205, 0.25f);
    s[1000] = odd;
    return s;
}

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadWavDamaged : public ::testing::TestWithParam<DamagedCase> {};

// The empty data chunk comes twice, at a rate that needs resampling and at the mixer's own.
// HalfAFrameOver has 100 stereo frames, 400 bytes, and two bytes more; its header says 402, so the
// size is honest and only the last frame is incomplete.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadWavDamaged,
    ::testing::Values(DamagedCase{"Empty", ""},
                      DamagedCase{"NotAWav", "this is not a sound at all, just some text"},
                      DamagedCase{"Garbage", std::string(4096, '\x9c')},
                      DamagedCase{"CutInTheHeader", CutAt(kOneSecond, 20)},
                      DamagedCase{"CutInTheData", CutAt(kOneSecond, 44 + 2000)},
                      DamagedCase{"NoSamples", WavBytes(22050, 1, 16, {})},
                      DamagedCase{"NoSamplesAtTheMixerRate", WavBytes(44100, 2, 16, {})},
                      DamagedCase{"HalfAFrameOver", WavBytes(44100, 2, 16, std::vector<int>(200, 1000), 402) +
                                                        std::string("\x01\x02", 2)},
                      DamagedCase{"ZeroChannels", WavBytes(22050, 0, 16, std::vector<int>(100, 5))},
                      DamagedCase{"FloatNotANumber", FloatWavBytes(SteadyWith(std::nanf("")))},
                      DamagedCase{"FloatInfinite", FloatWavBytes(SteadyWith(-INFINITY))}),
    [](const auto& info) { return std::string(info.param.name); });

// Exactly one warning is wanted: none would hide the lost sound, and a second would repeat the
// same failure. It must hold the full path.
TEST_P(LoadWavDamaged, GivesNullWithOneWarningNamingTheFile) {
    TempDir dir;
    const std::string path = dir / "damaged_sound.wav";
    WriteBytes(path, GetParam().bytes);
    LogCapture log;
    EXPECT_EQ(AudioClip::LoadWav(path), nullptr);
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_EQ(log.CountWith({path}), 1u);
}

// The same float file with every sample a number loads, at its level.
TEST(LoadWav, FloatSamplesLoadAtTheirLevel) {
    TempDir dir;
    WriteBytes(dir / "float.wav", FloatWavBytes(SteadyWith(0.25f)));
    LogCapture log;
    auto clip = AudioClip::LoadWav(dir / "float.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(log.warnings().empty());
    EXPECT_NEAR(clip->lengthSec(), 0.1, 1e-3);
    // Frame 2000 of the clip lies at sample 1000 of the file, the rate being doubled: the very
    // place where the damaged float files hold their odd value.
    EXPECT_NEAR(clip->samples()[2 * 2000], 0.25f, 5e-3f);
}

// The largest block SDL asks for while it lives, through SDL's own allocator hooks.
class LargestSdlAllocation {
public:
    // SDL's hooks are plain functions without a user pointer, so the state is static and only one
    // watch may live at a time. A second would store Malloc as its own original and call itself
    // without end. The real functions must be fetched before they are replaced.
    LargestSdlAllocation() {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        largest_ = 0;
        SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, free_);
    }
    // Blocks may outlive the watch, since the hooks pass on the real allocator's pointers and the
    // free function was left as it was.
    ~LargestSdlAllocation() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
    size_t bytes() const { return largest_; }

private:
    static void* Malloc(size_t n) {
        largest_ = std::max(largest_, n);
        return malloc_(n);
    }
    static void* Calloc(size_t count, size_t n) {
        // Records the whole block, not the size of one element.
        largest_ = std::max(largest_, count * n);
        return calloc_(count, n);
    }
    static void* Realloc(void* p, size_t n) {
        largest_ = std::max(largest_, n);
        return realloc_(p, n);
    }
    static inline SDL_malloc_func malloc_ = nullptr;
    static inline SDL_calloc_func calloc_ = nullptr;
    static inline SDL_realloc_func realloc_ = nullptr;
    static inline SDL_free_func free_ = nullptr;
    static inline size_t largest_ = 0;
};

// Writes `v` low byte first, as WAV stores its numbers: 0xFFFFFFF0 becomes F0 FF FF FF. All four
// bytes must lie inside `bytes`.
std::string WithU32At(std::string bytes, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
    return bytes;
}

// A header may claim gigabytes in a file of a few hundred bytes: what the file really holds is
// all that is ever allocated. An open-ended data chunk plays what is there; any other claim past
// the end is a cut-off file, refused with one line.
TEST(LoadWav, ChunkSizesPastTheEndCostNoMoreThanTheFile) {
    const std::string small = WavBytes(22050, 1, 16, std::vector<int>(200, 1000));
    struct SizeCase {
        const char* name;
        std::string bytes;
        bool loads;
    };
    // Offset 16 is the size of the format chunk and 40 that of the data chunk. In the last case
    // the size is patched before the first 8 bytes go, so 40 still counts from the start of the
    // full header.
    for (const SizeCase& c : {SizeCase{"open-ended data", WithU32At(small, 40, 0xFFFFFFFFu), true},
                              SizeCase{"data of 4 GB", WithU32At(small, 40, 0xFFFFFFF0u), false},
                              SizeCase{"format of 2 GB", WithU32At(small, 16, 0x7FFFFFFFu), false},
                              SizeCase{"data of 4 GB, no RIFF header", WithU32At(small, 40, 0xFFFFFFF0u).substr(8), false}}) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::shared_ptr<AudioClip> clip;
        size_t largest = 0;
        {
            // The watch covers the load alone, and its figure is read before it ends.
            LargestSdlAllocation watch;
            clip = AudioClip::FromWavBytes(c.bytes, "claims", "audio/claims.wav");
            largest = watch.bytes();
        }
        // The file is 444 bytes long and its 200 samples become about 400 stereo frames, 3200
        // bytes as floats, so 64 KB leaves ample room while a buffer of the claimed size would
        // fail.
        EXPECT_LT(largest, 64u << 10) << "SDL was asked for " << largest << " bytes";
        EXPECT_EQ(clip != nullptr, c.loads);
        EXPECT_EQ(log.warnings().size(), c.loads ? 0u : 1u) << ::testing::PrintToString(log.warnings());
        if (clip) {
            EXPECT_NEAR(clip->lengthSec(), 200.0 / 22050, 1e-3);
        }
    }
}

TEST(LoadWav, StreamedFileWithOpenEndedSizesIsWhole) {
    TempDir dir;
    WriteBytes(dir / "piped.wav", WavBytes(44100, 2, 16, std::vector<int>(2 * 441, 4096), 0xFFFFFFFFu));
    LogCapture log;
    auto clip = AudioClip::LoadWav(dir / "piped.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames(), 441);
    EXPECT_TRUE(log.warnings().empty());
}

TEST(LoadWav, MissingFileGivesNullWithOneWarningNamingIt) {
    TempDir dir;
    const std::string path = dir / "no_such_sound.wav";
    LogCapture log;
    EXPECT_EQ(AudioClip::LoadWav(path), nullptr);
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_EQ(log.CountWith({path}), 1u);
}

TEST(LoadWav, LeavesSdlTruncationSettingAsItFoundIt) {
    TempDir dir;
    WriteBytes(dir / "cut.wav", CutAt(kOneSecond, 44 + 2000));
    // With "dropframe" SDL itself would accept a file with cut-off data. The load must refuse it
    // all the same, and the caller's value must still be set afterwards.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "dropframe");
    LogCapture log;
    EXPECT_EQ(AudioClip::LoadWav(dir / "cut.wav"), nullptr);
    ASSERT_NE(SDL_GetHint(SDL_HINT_WAVE_TRUNCATION), nullptr);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_WAVE_TRUNCATION), "dropframe");
    // Hints hold for the whole process, so this one is put back for the tests that follow.
    SDL_ResetHint(SDL_HINT_WAVE_TRUNCATION);
}

// The vector holds both sides of each frame: 132300 floats are 66150 frames, and 66150 / 44100 is
// 1.5 seconds.
TEST(AudioClipFromSamples, LengthFollowsTheFrameCount) {
    auto clip = AudioClip::FromSamples("tone", std::vector<float>(2 * 66150, 0.1f));
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_EQ(clip->frames(), 66150);
    EXPECT_FLOAT_EQ(clip->lengthSec(), 1.5f);
}

}  // namespace
