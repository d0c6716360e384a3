// The decoder on the files a data folder might hold instead of a lecture clip: pictures a few
// pixels wide, playlists and lists of other files, FIFOs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const std::string kTestData = DS_VIDEO_TESTDATA;

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "ds_video_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const fs::path p = path / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
};

// Every picture of a 30 fps clip, each taken at its own time until the decoder has none left.
std::vector<VideoDecoder::Picture> AllPictures(VideoDecoder& d) {
    std::vector<VideoDecoder::Picture> pictures;
    for (int frame = 0; frame < 1000 && !d.drained(); ++frame) {
        VideoDecoder::Picture p;
        if (d.TakePicture(frame / 30.0, p, 2)) pictures.push_back(std::move(p));
    }
    return pictures;
}

uint32_t PixelAt(const VideoDecoder::Picture& p, int x, int y) {
    return reinterpret_cast<const uint32_t*>(p.pixels.get() + static_cast<ptrdiff_t>(y) * p.pitch)[x];
}

struct NarrowSize {
    int width;
    int height;
    std::string file() const {
        return kTestData + "/narrow_" + std::to_string(width) + "x" + std::to_string(height) + ".mp4";
    }
};
constexpr std::array<NarrowSize, 3> kNarrow{{{2, 2}, {4, 4}, {8, 8}}};

// A picture of a few pixels is no lecture: refused before anything is decoded, with one line.
TEST(NarrowClip, BelowTheSmallestSizeIsRefusedWithOneLine) {
    for (const NarrowSize& s : kNarrow) {
        SCOPED_TRACE(s.file());
        testsupport::LogCapture log;
        VideoDecoder d(s.file(), "narrow");
        ASSERT_TRUE(d.WaitUntilOpen(10));
        EXPECT_EQ(d.state(), VideoDecoder::State::Failed);
        const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
        EXPECT_EQ(log.CountWith({"video narrow: has a picture of " + size, "outside 16x16 to 3840x2160"}), 1u)
            << ::testing::PrintToString(log.warnings());
        EXPECT_EQ(log.warnings().size(), 1u);
        EXPECT_EQ(d.picturesDecoded(), 0u);
    }
}

// Let through, every picture is converted inside its own buffer: rows padded to the converter's
// alignment, whatever the width. (Run under valgrind too, which sees the converter's stores.)
TEST(NarrowClip, EveryPictureIsConvertedInsideItsBuffer) {
    VideoLimits tiny;
    tiny.minWidth = 1;
    tiny.minHeight = 1;
    for (const NarrowSize& s : kNarrow) {
        SCOPED_TRACE(s.file());
        testsupport::LogCapture log;
        VideoDecoder d(s.file(), "narrow", tiny);
        ASSERT_TRUE(d.WaitUntilOpen(10));
        ASSERT_EQ(d.state(), VideoDecoder::State::Ready);
        const std::vector<VideoDecoder::Picture> pictures = AllPictures(d);
        EXPECT_EQ(pictures.size(), 15u);
        for (const VideoDecoder::Picture& p : pictures) {
            ASSERT_EQ(p.width, s.width);
            ASSERT_EQ(p.height, s.height);
            ASSERT_GE(p.pitch, p.width * 4);
            EXPECT_EQ(p.pitch % 64, 0);
            // ffmpeg's "gray" is RGB 128, 128, 128, give or take the YUV round trip.
            const uint32_t c = PixelAt(p, s.width - 1, s.height - 1);
            EXPECT_NEAR(static_cast<int>((c >> 8) & 0xff), 128, 3);
        }
        EXPECT_TRUE(log.warnings().empty()) << ::testing::PrintToString(log.warnings());
    }
}

// The picture of a clip whose rows are padded reaches the screen row for row: its left half white
// and its right half black on every line of the frame.
TEST(NarrowClip, PaddedRowsReachTheScreenRowForRow) {
    Engine eng;
    VideoPlayer* player = nullptr;
    eng.scenes().Register("T", [&](Scene& s) {
        player = &s.CreateObject("VideoPlayerNow").AddComponent<VideoPlayer>();
        player->playOnAwake = false;
        player->SetClip(std::make_shared<VideoClip>(VideoClip{"split", kTestData + "/split_18x16.mp4"}));
    });
    ASSERT_TRUE(eng.scenes().LoadSceneNow("T"));
    player->Play();
    eng.loop().Frame(1.0f / 60);
    const Renderer::PixelImage image = player->picture();
    ASSERT_NE(image.pixels, nullptr);
    ASSERT_EQ(image.width, 18);
    ASSERT_EQ(image.height, 16);
    EXPECT_GT(image.pitch, image.width * 4) << "18 pixels are no multiple of the converter's block";

    // Each picture pixel becomes a 10 x 10 block of a 180 x 160 frame.
    Renderer::Options options;
    options.headless = true;
    options.width = 180;
    options.height = 160;
    Renderer renderer(options, nullptr);
    ASSERT_TRUE(renderer.ok());
    const int pass = renderer.AddPass(0, [&](Renderer& r) {
        r.DrawPixels(image, {Vec2{0, 0}, Vec2{0, 160}, Vec2{180, 160}, Vec2{180, 0}});
    });
    renderer.RenderFrame();
    renderer.RemovePass(pass);
    for (int row = 0; row < 16; ++row) {
        const int y = row * 10 + 5;
        SCOPED_TRACE("row " + std::to_string(row));
        for (int col : {0, 3, 6}) EXPECT_GT(renderer.ReadPixel(col * 10 + 5, y).g, 0.9f) << "column " << col;
        for (int col : {11, 14, 17}) EXPECT_LT(renderer.ReadPixel(col * 10 + 5, y).g, 0.1f) << "column " << col;
    }
}

// Files that are no MP4 clip but would make FFmpeg open others: each is refused at once with one
// line, and the decoder stops when asked.
struct ForeignCase {
    const char* name;
    // Writes the file into `dir` and returns its path.
    std::string (*make)(const TempFolder& dir);
};

std::string HlsPlaylistOutside(const TempFolder& dir) {
    return dir.Write("clip.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + std::string(DS_SMALL_TS) +
                                     "\n#EXT-X-ENDLIST\n");
}
std::string ConcatListOutside(const TempFolder& dir) {
    // The list's own entry is a plain name; what it names is a link to a clip elsewhere.
    fs::create_symlink(DS_SMALL_CLIP, dir.path / "entry.mp4");
    return dir.Write("clip.mp4", "ffconcat version 1.0\nfile entry.mp4\nduration 2.0\n");
}
std::string Fifo(const TempFolder& dir) {
    const std::string p = (dir.path / "clip.mp4").string();
    EXPECT_EQ(::mkfifo(p.c_str(), 0644), 0);
    return p;
}
std::string HlsPlaylistOfAFifo(const TempFolder& dir) {
    const std::string segment = (dir.path / "segment.ts").string();
    EXPECT_EQ(::mkfifo(segment.c_str(), 0644), 0);
    return dir.Write("clip.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + segment + "\n#EXT-X-ENDLIST\n");
}

void PrintTo(const ForeignCase& c, std::ostream* os) {
    *os << c.name;
}

class ForeignFile : public ::testing::TestWithParam<ForeignCase> {};

INSTANTIATE_TEST_SUITE_P(Files, ForeignFile,
                         ::testing::Values(ForeignCase{"HlsPlaylistOutside", HlsPlaylistOutside},
                                           ForeignCase{"ConcatListOutside", ConcatListOutside},
                                           ForeignCase{"Fifo", Fifo},
                                           ForeignCase{"HlsPlaylistOfAFifo", HlsPlaylistOfAFifo}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ForeignFile, IsRefusedAtOnceWithOneLine) {
    TempFolder dir;
    const std::string path = GetParam().make(dir);
    testsupport::LogCapture log;
    auto d = std::make_unique<VideoDecoder>(path, "foreign");
    const bool settled = d->WaitUntilOpen(5);
    if (!settled) {
        // A reader stuck in a FIFO: give it an end of file, or the decoder could never be joined.
        for (const char* fifo : {"clip.mp4", "segment.ts"}) {
            const int fd = ::open((dir.path / fifo).c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }
    ASSERT_TRUE(settled) << "the decoder was still opening after 5 s";
    EXPECT_EQ(d->state(), VideoDecoder::State::Failed);
    EXPECT_EQ(d->picturesDecoded(), 0u);
    EXPECT_EQ(log.CountWith("video foreign: cannot be opened"), 1u) << ::testing::PrintToString(log.warnings());
    EXPECT_EQ(log.warnings().size(), 1u) << ::testing::PrintToString(log.warnings());
    const auto t0 = std::chrono::steady_clock::now();
    d.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}

// A damaged clip of 3 KB whose tables declare millions of samples: refused with one line, without
// the gigabytes its counts would take.
TEST(ClipFile, TablesDeclaringMillionsOfSamplesCostNoGigabytes) {
    testsupport::LogCapture log;
    {
        VideoDecoder d(std::string(DS_SOURCE_DIR) + "/tests/damaged/video/declares_millions_of_samples.mp4",
                       "millions");
        ASSERT_TRUE(d.WaitUntilOpen(10));
        EXPECT_EQ(d.state(), VideoDecoder::State::Failed);
    }
    EXPECT_EQ(log.CountWith("video millions: cannot be opened"), 1u) << ::testing::PrintToString(log.warnings());
    EXPECT_EQ(log.warnings().size(), 1u) << ::testing::PrintToString(log.warnings());
    struct rusage usage {};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 512L * 1024) << "peak memory " << usage.ru_maxrss / 1024 << " MB";
}

// The game's own kind of clip still opens: an MP4 with its sound.
TEST(ClipFile, AnMp4ClipStillOpensWithItsSound) {
    testsupport::LogCapture log;
    VideoDecoder d(DS_SMALL_CLIP, "small");
    ASSERT_TRUE(d.WaitUntilOpen(10));
    EXPECT_EQ(d.state(), VideoDecoder::State::Ready);
    EXPECT_NE(d.audio(), nullptr);
    EXPECT_TRUE(log.warnings().empty()) << ::testing::PrintToString(log.warnings());
}

}  // namespace

namespace {

// A clip's whole sound track stays loaded while it plays: it must be held once, not in a buffer
// that grew by doubling and kept its spare half (a lecture's track is tens of megabytes).
TEST(ClipFile, TheSoundTrackIsHeldInABufferOfItsOwnSize) {
    VideoDecoder d(DS_SMALL_CLIP, "small");
    ASSERT_TRUE(d.WaitUntilOpen(10));
    ASSERT_NE(d.audio(), nullptr);
    const std::vector<float>& samples = d.audio()->samples();
    EXPECT_NEAR(d.audio()->lengthSec(), 2.0, 0.1);
    EXPECT_LE(samples.capacity(), samples.size() + samples.size() / 64)
        << samples.size() << " samples in room for " << samples.capacity();
}

}  // namespace
