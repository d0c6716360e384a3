#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"

namespace scenario {

// Runs the real game headless in a fresh temp folder and reads back what it wrote.
struct Run : ::testing::Test {
    std::filesystem::path dir;

    void SetUp() override { dir = testsupport::FreshTestFolder("ds_scn"); }
    void TearDown() override { testsupport::RemoveTestFolder(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    struct Result {
        int status = -1;
        std::string output;  // stdout and stderr
    };
    // Arguments are passed through a shell; keep them free of quotes.
    Result Game(const std::string& args, bool withData = true) const {
        std::string cmd = std::string(DS_GAME_BINARY) + " " + args;
        if (withData) cmd += std::string(" --data ") + DS_DATA_DIR;
        cmd += " 2>&1";
        Result r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }
    // A headless run at 60 frames per second.
    Result Headless(const std::string& args) const {
        return Game("--headless --fixed-dt 0.0166667 --prefs " + Path("prefs.json") + " " + args);
    }
    nlohmann::json ReadJson(const std::string& name) const {
        std::ifstream in(Path(name));
        if (!in) return nullptr;
        return nlohmann::json::parse(in, nullptr, false);
    }
    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    // The dump's entry for the object at `path`, or null.
    static nlohmann::json Object(const nlohmann::json& dump, const std::string& path) {
        for (const auto& o : dump["objects"]) {
            if (o["path"] == path) return o;
        }
        return nullptr;
    }
};

}  // namespace scenario
