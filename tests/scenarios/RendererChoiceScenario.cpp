// Which renderer draws a real window: the real program in an X server of its own (Xvfb), where
// OpenGL is Mesa's CPU rasteriser. There the game must draw in software, which costs a fraction
// of the same frame through GL; asked for the GPU it keeps GL; asked for software it never
// tries GL.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "tests/support/TestFolder.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The "renderer: ..." line of the log.
std::string RendererLine(const std::string& log) {
    const size_t at = log.find("renderer: ");
    if (at == std::string::npos) return "";
    return log.substr(at, log.find('\n', at) - at);
}

TEST(RendererChoice, AWindowOnACpuRasteriserDrawsInSoftwareUnlessTheGpuIsAskedFor) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const auto dir = testsupport::FreshTestFolder("ds_renderer_choice");
    struct Case {
        const char* flag;
        const char* expectedStart;
    };
    // Without a graphics device the game does not even ask OpenGL (that would load Mesa).
    const char* autoLine = engine::Renderer::HasGpuDevice("/dev")
                               ? "renderer: software, the accelerated renderer is a CPU rasteriser"
                               : "renderer: software, no graphics device to draw with";
    for (const Case& c : {Case{"auto", autoLine},
                          Case{"gpu", "renderer: opengl"}, Case{"software", "renderer: software, asked for"}}) {
        SCOPED_TRACE(c.flag);
        const auto prefs = dir / (std::string(c.flag) + ".json");
        const auto log = dir / (std::string(c.flag) + ".log");
        std::ofstream(prefs) << "{}";
        const std::string cmd = std::string("env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a ") +
                                DS_GAME_BINARY + " --size 640x360 --seconds 1 --fixed-dt 0.05 --renderer " +
                                c.flag + " --prefs " + prefs.string() + " --log " + log.string() +
                                " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const std::string line = RendererLine(ReadAll(log));
        if (std::string(c.flag) == "gpu" && line.find("llvmpipe") == std::string::npos &&
            line.find("softpipe") == std::string::npos)
            GTEST_SKIP() << "this X server's OpenGL is not Mesa's CPU rasteriser: " << line;
        EXPECT_EQ(line.rfind(c.expectedStart, 0), 0u) << line;
    }
    testsupport::RemoveTestFolder(dir);
}

// A graphics device is a DRM node (dri/card*, dri/renderD*), an NVIDIA one or WSL's; a dri
// folder without nodes, or other devices, is none.
TEST(RendererChoice, AGraphicsDeviceIsFoundByItsNode) {
    const auto dir = testsupport::FreshTestFolder("ds_renderer_devices");
    struct Case {
        std::vector<std::string> nodes;
        bool gpu;
    };
    const Case cases[] = {
        {{}, false},
        {{"dri/"}, false},
        {{"dri/by-path/", "null", "fb0"}, false},
        {{"dri/card0"}, true},
        {{"dri/renderD128"}, true},
        {{"nvidiactl"}, true},
        {{"nvidia0"}, true},
        {{"dxg"}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const auto dev = dir / std::to_string(n++);
        std::filesystem::create_directories(dev);
        std::string shown;
        for (const std::string& node : c.nodes) {
            shown += node + " ";
            if (node.back() == '/') {
                std::filesystem::create_directories(dev / node);
            } else {
                std::filesystem::create_directories((dev / node).parent_path());
                std::ofstream(dev / node) << "";
            }
        }
        EXPECT_EQ(engine::Renderer::HasGpuDevice(dev.string()), c.gpu) << shown;
    }
    EXPECT_FALSE(engine::Renderer::HasGpuDevice((dir / "missing").string()));
    testsupport::RemoveTestFolder(dir);
}

TEST(RendererChoice, TheCpuRasterisersAreKnownByTheirGlNames) {
    struct Case {
        const char* glRenderer;
        bool cpu;
    };
    for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                          Case{"Software Rasterizer", true}, Case{"Mesa swrast", true},
                          Case{"Google SwiftShader", true}, Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                          Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false}, Case{"AMD Radeon RX 6600 (radeonsi)", false},
                          Case{"", false}}) {
        EXPECT_EQ(engine::Renderer::IsCpuRasteriser(c.glRenderer), c.cpu) << c.glRenderer;
    }
}

}  // namespace
