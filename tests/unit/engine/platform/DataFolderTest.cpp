/*
 * Tests reading files below a root folder, both directly and through requests that finish later. A
 * direct read resolves the path, refuses one that leaves the root, and returns text or lines.
 * Request() returns a handle at once, and only PumpCompleted() marks it done and runs its
 * callbacks, on the thread that pumps. The fixture captures the log, since a refused or failed
 * read must leave exactly one warning.
 */
#include "engine/platform/DataFolder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using testsupport::LogCapture;
using testsupport::TempDir;

// Tests create their DataFolder as a local, so it is destroyed before the fixture's temporary
// folder and log capture.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(root); }

    void Write(const std::string& relative, const std::string& bytes) {
        testsupport::WriteBytes(root / relative, bytes);
    }

    // Pumps like a main loop until `done` holds, a bounded number of frames.
    static bool PumpUntil(engine::DataFolder& folder, const std::function<bool()>& done) {
        // `done` is checked after each pump, so it sees what that pump completed. The 1000 frames
        // of 2 ms give a request at least two seconds; after that the result is false, and the
        // test fails instead of hanging.
        for (int frame = 0; frame < 1000; ++frame) {
            folder.PumpCompleted();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Must be declared before `root`, whose initializer reads its path.
    TempDir dir;
    // One level below the temporary folder, which leaves room for files that lie outside the root
    // but are still cleaned up.
    fs::path root = dir.path() / "data";
    LogCapture log;
};

// ---- reading lines ----

struct LinesCase {
    const char* name;
    std::string bytes;
    Lines expected;
};

TEST_F(DataFolderTest, LinesSplitOnEveryLineBreakStyle) {
    // CR LF counts as one break, so "a\r\r\nb" has two breaks and an empty line between them. A
    // break ends a line and does not start another: "a\n\n" gives "a" and one empty line, not two.
    const std::vector<LinesCase> cases = {
        {"LF", "a\nb\nc", {"a", "b", "c"}},
        {"CR LF", "a\r\nb\r\nc", {"a", "b", "c"}},
        {"lone CR", "a\rb\rc", {"a", "b", "c"}},
        {"mixed", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
        {"final LF", "a\nb\n", {"a", "b"}},
        {"final CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"final CR", "a\rb\r", {"a", "b"}},
        {"empty lines kept", "a\n\nb\r\n\r\nc\r\rd", {"a", "", "b", "", "c", "", "d"}},
        {"blank last line before the final break", "a\n\n", {"a", ""}},
        {"CR then CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"only a break", "\n", {""}},
        {"BOM dropped", "\xEF\xBB\xBFzero\none", {"zero", "one"}},
        {"BOM only at the start", "a\n\xEF\xBB\xBFx", {"a", "\xEF\xBB\xBFx"}},
        {"BOM alone", "\xEF\xBB\xBF", {}},
        {"empty file", "", {}},
        {"no break", "single", {"single"}},
        {"UTF-8 kept", "日本語\r\nعربي", {"日本語", "عربي"}},
    };
    engine::DataFolder folder(root.string());
    std::vector<std::shared_ptr<engine::DataRequest>> requests;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each case has its own file, because the requests may still be reading while the loop
        // writes the next one.
        const std::string name = "lines" + std::to_string(i) + ".txt";
        Write(name, cases[i].bytes);
        EXPECT_EQ(folder.ReadAllLines(name), cases[i].expected) << cases[i].name;
        // The text keeps its byte order mark and line breaks exactly; only the split into lines
        // drops them.
        EXPECT_EQ(folder.ReadAllText(name), cases[i].bytes) << cases[i].name;
        requests.push_back(folder.Request(name));
    }
    ASSERT_TRUE(PumpUntil(folder, [&] { return folder.pendingRequests() == 0; }));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(requests[i]->isDone());
        EXPECT_EQ(requests[i]->text(), cases[i].bytes);
        EXPECT_EQ(requests[i]->lines(), cases[i].expected);
    }
    EXPECT_TRUE(log.warnings().empty());
}

TEST_F(DataFolderTest, MissingFileOrFolderGivesNothingAndOneWarning) {
    engine::DataFolder folder(root.string());
    EXPECT_TRUE(folder.Exists());
    EXPECT_EQ(folder.root(), root.string());
    EXPECT_EQ(folder.ReadAllLines("Subtitle/missing.txt"), Lines{});
    EXPECT_EQ(log.CountWith({"Subtitle/missing.txt"}), 1u);
    EXPECT_EQ(log.warnings().size(), 1u);

    Write("file.txt", "text");
    // The first root does not exist, and the second is a regular file, which must not count as a
    // folder either.
    for (const fs::path& badRoot : {dir.path() / "nowhere", root / "file.txt"}) {
        SCOPED_TRACE(badRoot.string());
        // Starts the count afresh, so the one warning expected below belongs to this root.
        log.Clear();
        engine::DataFolder absent(badRoot.string());
        EXPECT_FALSE(absent.Exists());
        EXPECT_EQ(absent.ReadAllText("file.txt"), std::nullopt);
        EXPECT_EQ(log.CountWith({"file.txt"}), 1u);
        EXPECT_EQ(log.warnings().size(), 1u);
    }
}

// ---- paths ----

class DataFolderPathTest : public DataFolderTest {
protected:
    void SetUp() override {
        // Creates the root, which the links and files below need.
        DataFolderTest::SetUp();
        // Readable targets outside the root, so that a path that escapes would really read them.
        testsupport::WriteBytes(dir.path() / "x", "secret");
        testsupport::WriteBytes(dir.path() / "outside" / "secret.txt", "secret");
        testsupport::WriteBytes(dir.path() / "data2" / "x.txt",
                                "secret");  // shares the root's prefix
        Write("b.txt", "inside b");
        Write("a/c.txt", "inside c");
        // "out", "out_file" and "twin" lead outside the root, so their names look harmless and
        // only following the link shows the escape. "in_link" stays inside, and "self" leads back
        // to the root itself.
        fs::create_directory_symlink(dir.path() / "outside", root / "out");
        fs::create_symlink(dir.path() / "outside" / "secret.txt", root / "out_file");
        // The target "data2" begins with the same letters as the root "data", so comparing paths
        // as plain strings would wrongly take it for inside.
        fs::create_directory_symlink(dir.path() / "data2", root / "twin");
        fs::create_directory_symlink(root / "a", root / "in_link");
        fs::create_directory_symlink(root, root / "self");
    }
};

TEST_F(DataFolderPathTest, PathsLeavingTheRootAreRefused) {
    // In "a/../../x" the first ".." cancels "a" and the second leaves the root. ".", "a/.." and
    // "self" stay inside but name the root itself, and are refused too. The last entry gives its
    // length, 5 + 1 + 4 = 10, because a string built without it would end at the zero byte and
    // become the valid "b.txt".
    const std::vector<std::string> escaping = {
        "../x",
        "a/../../x",
        "./../x",
        "a/./../../x",
        "/etc/passwd",
        "",
        "out/secret.txt",
        "out_file",
        "twin/x.txt",
        ".",
        "a/..",
        "self",
        std::string("b.txt\0../x", 10),
    };
    engine::DataFolder folder(root.string());
    for (const std::string& path : escaping) {
        SCOPED_TRACE("path \"" + path + "\"");
        // The path as the warning must show it: in quotes, with a zero byte written out as a
        // backslash and a 0, so that it cannot cut the message short.
        std::string quoted = "\"";
        for (char c : path) quoted += c == '\0' ? std::string("\\0") : std::string(1, c);
        quoted += "\"";
        log.Clear();
        EXPECT_EQ(folder.Resolve(path), std::nullopt);
        EXPECT_EQ(log.warnings().size(), 1u);
        EXPECT_EQ(log.CountWith({quoted}), 1u);

        log.Clear();
        EXPECT_EQ(folder.ReadAllLines(path), Lines{});
        EXPECT_EQ(folder.ReadAllText(path), std::nullopt);
        // One warning from each of the two reads above.
        EXPECT_EQ(log.warnings().size(), 2u);

        log.Clear();
        // A refused path still yields a handle, and it fails at a pump like any other request, so
        // callers have one way to learn of errors.
        std::shared_ptr<engine::DataRequest> request = folder.Request(path);
        ASSERT_TRUE(PumpUntil(folder, [&] { return request->isDone(); }));
        EXPECT_FALSE(request->succeeded());
        EXPECT_EQ(request->text(), "");
        EXPECT_EQ(log.warnings().size(), 1u);
    }
}

TEST_F(DataFolderPathTest, PathsStayingInsideTheRootAreAllowed) {
    struct Case {
        std::string path;
        std::string content;
    };
    const std::vector<Case> inside = {
        {"b.txt", "inside b"},
        {"a/../b.txt", "inside b"},
        {"a/./c.txt", "inside c"},
        {"a//c.txt", "inside c"},
        {"in_link/c.txt", "inside c"},
        // ".." is taken before symlinks: this is "b.txt", not the folder next to "outside".
        {"out/../b.txt", "inside b"},
        {"self/b.txt", "inside b"},
    };
    engine::DataFolder folder(root.string());
    for (const Case& c : inside) {
        SCOPED_TRACE(c.path);
        std::optional<std::string> resolved = folder.Resolve(c.path);
        ASSERT_TRUE(resolved.has_value());
        // Compares the files themselves, not the spelling of their paths, as the temporary
        // folder's own path may run through links.
        EXPECT_TRUE(fs::equivalent(*resolved, root / "b.txt") ||
                    fs::equivalent(*resolved, root / "a/c.txt"));
        EXPECT_EQ(folder.ReadAllText(c.path), c.content);
    }
    // A file that does not exist yet still resolves: only reading it fails.
    EXPECT_TRUE(folder.Resolve("courses/new.json").has_value());
    EXPECT_TRUE(log.warnings().empty());
}

// ---- requests ----

TEST_F(DataFolderTest, RequestCompletesOnlyInPumpOnTheMainThread) {
    std::string content(300 * 1024, 'x');
    content += "\nlast";
    Write("Subtitle/clip.txt", content);
    engine::DataFolder folder(root.string());

    int calls = 0;
    std::thread::id callbackThread;
    std::string seenText;
    std::shared_ptr<engine::DataRequest> request = folder.Request("Subtitle/clip.txt");
    request->OnComplete([&](const engine::DataRequest& done) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        seenText = done.text();
        EXPECT_TRUE(done.isDone());
    });
    // A request counts as pending until a pump completes it, even if its file has been read
    // already.
    EXPECT_EQ(folder.pendingRequests(), 1u);

    // Give the worker every chance to finish: without a pump nothing may show.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The handle itself must show nothing yet, not just hold back the callback, so code between
    // two pumps never sees a request change.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->text(), "");
    EXPECT_EQ(calls, 0);

    ASSERT_TRUE(PumpUntil(folder, [&] { return request->isDone(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_TRUE(request->succeeded());
    EXPECT_EQ(seenText, content);
    EXPECT_EQ(request->path(), "Subtitle/clip.txt");
    EXPECT_EQ(request->lines(), (Lines{std::string(300 * 1024, 'x'), "last"}));
    EXPECT_EQ(folder.pendingRequests(), 0u);

    // A further pump must not run the callback a second time.
    folder.PumpCompleted();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.warnings().empty());
}

TEST_F(DataFolderTest, ManyRequestsEachGetTheirOwnFile) {
    engine::DataFolder folder(root.string());
    std::vector<std::shared_ptr<engine::DataRequest>> requests;
    for (int i = 0; i < 60; ++i) {
        Write("f" + std::to_string(i) + ".txt", "content " + std::to_string(i));
        requests.push_back(folder.Request("f" + std::to_string(i) + ".txt"));
    }
    // Exactly 60, because nothing has been pumped yet, however far the reading has come.
    EXPECT_EQ(folder.pendingRequests(), 60u);
    ASSERT_TRUE(PumpUntil(folder, [&] { return folder.pendingRequests() == 0; }));
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(requests[i]->isDone());
        EXPECT_EQ(requests[i]->text(), "content " + std::to_string(i));
    }
}

TEST_F(DataFolderTest, MissingFileRequestCompletesAsFailed) {
    engine::DataFolder folder(root.string());
    bool called = false;
    std::shared_ptr<engine::DataRequest> request = folder.Request("courses/none.json");
    // Becomes true only if the callback runs and also sees the failure, so a request that fails
    // silently is caught.
    request->OnComplete([&](const engine::DataRequest& done) { called = !done.succeeded(); });
    ASSERT_TRUE(PumpUntil(folder, [&] { return request->isDone(); }));
    EXPECT_TRUE(called);
    EXPECT_FALSE(request->succeeded());
    EXPECT_EQ(request->text(), "");
    EXPECT_EQ(request->lines(), Lines{});
    EXPECT_EQ(log.CountWith({"courses/none.json"}), 1u);
    EXPECT_EQ(log.warnings().size(), 1u);
}

TEST_F(DataFolderTest, CancelledRequestsNeverComplete) {
    Write("a.txt", "a");
    engine::DataFolder folder(root.string());
    int cancelledCalls = 0;
    int laterCalls = 0;

    auto early = folder.Request("a.txt");
    early->OnComplete([&](const engine::DataRequest&) { ++cancelledCalls; });
    early->Cancel();
    // Added after the Cancel(), and dropped just like the callback added before it.
    early->OnComplete([&](const engine::DataRequest&) { ++cancelledCalls; });

    auto late = folder.Request("a.txt");  // likely read by the worker before the Cancel
    late->OnComplete([&](const engine::DataRequest&) { ++cancelledCalls; });
    // Gives the file time to be read, so that this Cancel() comes after the reading rather than
    // before it, unlike the one for `early`.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    late->Cancel();

    // A callback that cancels its own request stops the callbacks after it.
    auto selfCancelling = folder.Request("a.txt");
    selfCancelling->OnComplete([&](const engine::DataRequest&) {
        ++laterCalls;
        selfCancelling->Cancel();
    });
    selfCancelling->OnComplete([&](const engine::DataRequest&) { ++cancelledCalls; });

    auto after = folder.Request("a.txt");
    after->OnComplete([&](const engine::DataRequest&) { ++laterCalls; });
    // Cancelled requests leave the count at once: of the four made, only `selfCancelling` and
    // `after` remain.
    EXPECT_EQ(folder.pendingRequests(), 2u);

    ASSERT_TRUE(PumpUntil(folder, [&] { return after->isDone(); }));
    // Extra pumps, in case a cancelled request would surface late.
    for (int frame = 0; frame < 5; ++frame) folder.PumpCompleted();
    EXPECT_EQ(cancelledCalls, 0);
    // One call from the first callback of `selfCancelling` and one from `after`.
    EXPECT_EQ(laterCalls, 2);
    EXPECT_FALSE(early->isDone());
    EXPECT_FALSE(late->isDone());
    EXPECT_EQ(folder.pendingRequests(), 0u);
}

TEST_F(DataFolderTest, CallbackAddedAfterCompletionRunsAtTheNextPump) {
    Write("a.txt", "a");
    engine::DataFolder folder(root.string());
    auto request = folder.Request("a.txt");
    ASSERT_TRUE(PumpUntil(folder, [&] { return request->isDone(); }));

    int calls = 0;
    request->OnComplete([&](const engine::DataRequest& done) {
        ++calls;
        EXPECT_EQ(done.text(), "a");
    });
    // Even on a finished request OnComplete() does not call back from within itself; the callback
    // waits for the next pump and then runs once.
    EXPECT_EQ(calls, 0);
    folder.PumpCompleted();
    EXPECT_EQ(calls, 1);
    folder.PumpCompleted();
    EXPECT_EQ(calls, 1);
}

TEST_F(DataFolderTest, CallbacksRunWithoutAKeptHandleAndMayRequestMore) {
    Write("first.txt", "1");
    Write("second.txt", "2");
    engine::DataFolder folder(root.string());
    std::vector<std::string> seen;
    // The returned handle is dropped at the end of this statement, so the folder must keep the
    // request and its callback alive. The inner Request() is made while a pump is running
    // callbacks, so the pump must cope with new requests arriving meanwhile.
    folder.Request("first.txt")->OnComplete([&](const engine::DataRequest& first) {
        seen.push_back(first.text());
        folder.Request("second.txt")->OnComplete([&](const engine::DataRequest& second) {
            seen.push_back(second.text());
        });
    });
    ASSERT_TRUE(PumpUntil(folder, [&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(folder.pendingRequests(), 0u);
}

TEST_F(DataFolderTest, DestroyingTheFolderWithQueuedRequestsCompletesNone) {
    // 200 requests of 2 MiB each are a lot to read, which makes it likely that many are still
    // queued when the folder is destroyed.
    Write("big.bin", std::string(2 * 1024 * 1024, 'b'));
    auto folder = std::make_unique<engine::DataFolder>(root.string());
    auto token = std::make_shared<int>(0);  // counts what the callbacks still hold
    int calls = 0;
    std::vector<std::shared_ptr<engine::DataRequest>> requests;
    for (int i = 0; i < 200; ++i) {
        auto request = folder->Request("big.bin");
        // Capturing the request itself must not keep it alive after the folder is gone.
        request->OnComplete([&calls, token, request](const engine::DataRequest&) { ++calls; });
        requests.push_back(request);
    }
    // Nothing but the folder holds this request, so it must be gone together with the folder.
    std::weak_ptr<engine::DataRequest> dropped = folder->Request("big.bin");

    folder.reset();
    EXPECT_EQ(calls, 0);
    // Only the local `token` is left, so the folder has dropped all 200 callbacks. Each of them
    // also held its own request, a cycle that would otherwise never be freed.
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_TRUE(dropped.expired());
    for (auto& request : requests) {
        EXPECT_FALSE(request->isDone());
        // Handles may outlive the folder; a callback added now is accepted but does not run.
        request->OnComplete([&](const engine::DataRequest&) { ++calls; });
    }
    EXPECT_EQ(calls, 0);
}

}  // namespace
