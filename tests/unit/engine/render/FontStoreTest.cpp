#include "engine/render/FontStore.h"

#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "tests/unit/engine/render/support/RenderTestSupport.h"

namespace {

using namespace rendertest;

struct SpecialFont {
    const char* name;
    const char* mentions;  // what the one warning says of the file
};

class FontStoreSpecialFileTest : public ::testing::TestWithParam<SpecialFont> {
protected:
    TempDir dir_;
};

// A font path that is not a regular file stands in for a missing font: one line, and the
// default font draws instead. A FIFO with no writer would otherwise stop the game for good.
TEST_P(FontStoreSpecialFileTest, IsRefusedAtOnceForTheDefaultFont) {
    const SpecialFont& c = GetParam();
    std::string path = dir_ / "font.ttf";
    const std::string kind = c.name;
    if (kind == "fifo") {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "directory") {
        std::filesystem::create_directories(path);
    } else {
        path = "/dev/zero";
    }
    engine::FontStore store;
    ASSERT_TRUE(store.ready());
    LogCapture log;
    const engine::FontSpec spec{path, 0, 24};
    auto opened = std::async(std::launch::async, [&] { return store.Get(spec); });
    if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the blocked reader go before failing, so that the test program can end.
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        opened.wait();
        FAIL() << "opening " << path << " as a font did not return";
    }
    TTF_Font* font = opened.get();
    ASSERT_NE(font, nullptr) << "the default font stands in";
    EXPECT_EQ(TTF_FontFaceFamilyName(font), std::string("Noto Sans"));
    EXPECT_EQ(log.CountWith(path), 1u);
    EXPECT_EQ(log.CountWith(c.mentions), 1u);
    // Asked again, it stays quiet and still gives the default font.
    EXPECT_EQ(store.Get(spec), font);
    EXPECT_EQ(log.CountWith(path), 1u);
    EXPECT_TRUE(store.openedFiles().empty() || store.openedFiles().front().find(path) == std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FontStoreSpecialFileTest,
                         ::testing::Values(SpecialFont{"fifo", "is a FIFO, not a regular file"},
                                           SpecialFont{"directory", "is a directory, not a regular file"},
                                           SpecialFont{"device", "is a character device, not a regular file"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontStore, ARealFontStillOpensAndIsListedOnce) {
    engine::FontStore store;
    ASSERT_TRUE(store.ready());
    const engine::FontSpec noto{engine::FontSpec{}.path, 0, 30};
    TTF_Font* font = store.Get(noto);
    ASSERT_NE(font, nullptr);
    EXPECT_GT(TTF_FontHeight(font), 20);
    EXPECT_TRUE(store.Provides(noto, U'A'));
    store.Get(engine::FontSpec{noto.path, 0, 12});
    ASSERT_EQ(store.openedFiles().size(), 1u);
    EXPECT_EQ(store.openedFiles().front(), noto.path + "#0");
}

}  // namespace

namespace {

// A damaged font (found by fuzzing) that opens but has no glyph at all, not even the one for
// missing characters: the default font draws instead, with one line.
TEST(FontStore, AFontThatDrawsNoTextGivesWayToTheDefault) {
    std::ifstream in(std::string(DS_SOURCE_DIR) + "/tests/fuzz/corpus/FontOpen/regression_opens_without_glyphs.bin",
                     std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 2u);
    TempDir dir;
    WriteFile(dir.path() / "damaged.ttf", bytes.substr(2));
    engine::FontStore store;
    LogCapture log;
    TTF_Font* font = store.Get(engine::FontSpec{dir / "damaged.ttf", bytes[0] % 4, 4 + static_cast<uint8_t>(bytes[1]) % 60});
    ASSERT_NE(font, nullptr);
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, "Hello", &w, &h), 0);
    EXPECT_GT(w, 0);
    EXPECT_EQ(log.CountWith("damaged.ttf"), 1u);
    EXPECT_EQ(log.CountWith("draws no text"), 1u);
}

}  // namespace
