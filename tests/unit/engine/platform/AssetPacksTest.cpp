/*
 * Tests SHA-256 digests, the parsing of pack manifests, and the store that fetches packs and
 * splits them into files. Manifest() builds a small JSON text, ParsePackManifest() turns it into a
 * manifest or an error, and the fixture's Make() hands the result to FetchedAssetPacks together
 * with a transport whose answers the test sets. From there a pack moves by calls: Request() starts
 * the fetch, Poll() lets it finish, and the next Request() reports Ready or Failed. A test
 * therefore decides with Poll() when a fetch ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/AssetPacks.h"
#include "tests/support/ServedPacks.h"
#include "tests/support/TestFolder.h"

namespace {

using engine::FetchedAssetPacks;
using engine::PackManifest;
using engine::PackState;
using engine::ParsePackManifest;

std::string Hex(const std::string& text) {
    return engine::Sha256Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(Sha256Test, KnownDigests) {
    // The empty input hashes a block of padding alone. The last input is exactly 15,625 blocks of
    // 64 bytes, so its padding needs a block of its own.
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first padding block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // Two whole blocks and a tail.
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(c.input), c.digest) << c.input.size() << " bytes";
}

// A manifest of one pack of two files, with the given changes spliced in.
std::string Manifest(const std::string& packFields = "", const std::string& firstFile = "",
                     const std::string& rest = "") {
    // Each argument must start with a comma, because it is spliced after an existing value:
    // firstFile inside the first file's object, packFields after the pack's file list, rest after
    // the "packs" array. A key given again in firstFile, such as "path", comes after the original,
    // and the tests rely on the later value being the one judged.
    return R"({"version": 1, "packs": [{"name": "lesson-1_1", "size": 10, "sha256": ")" +
           std::string(64, 'a') + R"(", "files": [{"path": "/data/video/1_1_1.mp4", "offset": 0, "size": 4)" +
           firstFile + R"(}, {"path": "/data/video/right/1_1_1.mp4", "offset": 4, "size": 6}])" + packFields +
           "}]" + rest + "}";
}

TEST(PackManifestTest, ReadsPacksAndNeeds) {
    std::string error;
    const auto m = ParsePackManifest(
        Manifest("", "", R"(, "needs": {"lesson/1_1": ["lesson-1_1", "lesson-1_1"]})"), error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->packs.size(), 1u);
    const engine::PackEntry& p = m->packs[0];
    EXPECT_EQ(p.name, "lesson-1_1");
    EXPECT_EQ(p.size, 10u);
    ASSERT_EQ(p.files.size(), 2u);
    EXPECT_EQ(p.files[1].path, "/data/video/right/1_1_1.mp4");
    EXPECT_EQ(p.files[1].offset, 4u);
    EXPECT_EQ(p.files[1].size, 6u);
    // The manifest names the pack twice under this key; the parsed list keeps it once.
    EXPECT_EQ(m->needs.at("lesson/1_1"), std::vector<std::string>{"lesson-1_1"});
}

TEST(PackManifestTest, RefusesDamagedManifests) {
    // A well-formed digest, so that the hand-written cases using it fail for their own fault and
    // not for the checksum.
    const std::string sha(64, 'a');
    // Some cases sit right at a rule's edge. Offset 2 with size 4 ends at 6, past the second
    // file's start at 4. Size 11 is one more than the pack's 10 bytes. The offset
    // 9223372036854775807 is the largest signed 64-bit value, so adding a size to it would
    // overflow. An empty "files" list is refused just like an absent one.
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"", "not valid JSON"},
        {"[]", "not an object"},
        {R"({"packs": 3})", "no \"packs\" array"},
        {std::string(20, '[') + std::string(20, ']'), "nested deeper"},
        {R"({"packs": [{"name": "../up", "size": 1, "sha256": ")" + sha + R"(", "files": []}]})",
         "no \"name\""},
        {R"({"packs": [{"name": "a", "size": 0, "sha256": ")" + sha + R"(", "files": []}]})", "no \"size\""},
        {R"({"packs": [{"name": "a", "size": 1e400, "sha256": ")" + sha + R"(", "files": []}]})",
         "not valid JSON"},
        {R"({"packs": [{"name": "a", "size": 1, "sha256": "ABC", "files": []}]})", "no \"sha256\""},
        {R"({"packs": [{"name": "a", "size": 1, "sha256": ")" + sha + R"(", "files": []}]})", "no \"files\""},
        // Files that would land outside the game's folders, or lie outside the pack's bytes.
        {Manifest("", R"(, "path": "/etc/passwd")"), "no allowed \"path\""},
        {Manifest("", R"(, "path": "/data/../etc/passwd")"), "no allowed \"path\""},
        {Manifest("", R"(, "path": "/data/video/")"), "no allowed \"path\""},
        {Manifest("", R"(, "path": "data/video/x.mp4")"), "no allowed \"path\""},
        {Manifest("", R"(, "size": 11)"), "outside the pack"},
        {Manifest("", R"(, "offset": 2)"), "overlap"},
        {Manifest("", R"(, "offset": 9223372036854775807)"), "no \"offset\""},
        {Manifest("", R"(, "size": -1)"), "no \"size\""},
        {Manifest("", R"(, "path": "/data/video/right/1_1_1.mp4")"), "twice"},
        {Manifest("", "", R"(, "needs": {"lesson/1_1": ["lesson-9_9"]})"), "which is no pack"},
        {Manifest("", "", R"(, "needs": {"lesson/1_1": "lesson-1_1"})"), "not a list of packs"},
        {R"({"packs": [{"name": "a", "size": 4, "sha256": ")" + sha +
             R"(", "files": [{"path": "/data/x", "offset": 0, "size": 4}]}, {"name": "b", "size": 4, "sha256": ")" +
             sha + R"(", "files": [{"path": "/data/x", "offset": 0, "size": 4}]}]})",
         "another pack holds too"},
        {R"({"packs": [{"name": "a", "size": 4, "sha256": ")" + sha +
             R"(", "files": [{"path": "/data/x", "offset": 0, "size": 4}]}, {"name": "a", "size": 4, "sha256": ")" +
             sha + R"(", "files": [{"path": "/data/y", "offset": 0, "size": 4}]}]})",
         "listed twice"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a message from one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(ParsePackManifest(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << "\n  said: " << error;
    }
}

TEST(PackManifestTest, RefusesAManifestLargerThanTheCap) {
    std::string text = Manifest();
    // Goes in just before the closing brace, so the text stays valid JSON and its size is the only
    // thing wrong. The padding alone is as long as the cap, which puts the whole text over it
    // whatever the cap is.
    text.insert(text.size() - 1,
                ", \"pad\": \"" + std::string(engine::PackLimits::kMaxManifestBytes, 'x') + "\"");
    std::string error;
    EXPECT_FALSE(ParsePackManifest(text, error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

using testsupport::ServedTransport;

// Holds one store, its transport and a fresh folder for each test. Make() must run before `packs`
// or `transport` is used, since both start out null.
struct FetchedPacksTest : ::testing::Test {
    std::filesystem::path dir;
    // Not owned: it points into the transport that `packs` owns, and dangles once `packs` is reset
    // or replaced.
    ServedTransport* transport = nullptr;
    std::unique_ptr<FetchedAssetPacks> packs;
    // Ten bytes, matching the manifest's layout: 4 from offset 0, then 6 from offset 4.
    const std::string bytes = "clipRIGHT!";  // "clip" then "RIGHT!"

    void SetUp() override {
        // Several tests provoke failures on purpose; TearDown() turns the output on again for the
        // tests that follow.
        engine::Log::SetStderrEnabled(false);
        dir = testsupport::FreshTestFolder("ds_packs");
    }
    void TearDown() override {
        // The store goes first, so that nothing still works in the folder when it is removed.
        packs.reset();
        engine::Log::SetStderrEnabled(true);
        testsupport::RemoveTestFolder(dir);
    }
    // The packs of a manifest that lists `listedBytes`, served as `servedBytes`.
    void Make(const std::string& listedBytes, const std::string& servedBytes) {
        std::string text = Manifest();
        const std::string placeholder(64, 'a');
        // The run of 64 letters occurs once in the text, as the pack's digest. Only the digest
        // follows `listedBytes`; the listed size stays 10.
        text.replace(text.find(placeholder), placeholder.size(), Hex(listedBytes));
        std::string error;
        auto manifest = ParsePackManifest(text, error);
        // A failed ASSERT leaves only this helper, not the calling test, which would then go on
        // without a new store.
        ASSERT_TRUE(manifest) << error;
        auto t = std::make_unique<ServedTransport>();
        // The key is the "packs/" prefix given to the store below, then the pack's name and
        // ".data".
        t->served["packs/lesson-1_1.data"] = servedBytes;
        // Taken before the move below, which leaves `t` empty.
        transport = t.get();
        packs =
            std::make_unique<FetchedAssetPacks>(std::move(*manifest), "packs/", dir.string(), std::move(t));
    }
    std::string Read(const std::string& path) {
        // Joined as strings because `path` starts with a slash: the `/` operator of
        // std::filesystem would drop `dir` for an absolute path. A file that cannot be opened
        // reads as an empty string.
        std::ifstream in(dir.string() + path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& path) { return std::filesystem::exists(dir.string() + path); }
};

TEST_F(FetchedPacksTest, FetchesOnFirstRequestAndWritesEachFileWhenChecked) {
    Make(bytes, bytes);
    EXPECT_TRUE(packs->fetches());
    const engine::PackProgress first = packs->Request("lesson-1_1");
    EXPECT_EQ(first.state, PackState::Fetching);
    EXPECT_EQ(first.total, bytes.size());
    EXPECT_FALSE(Exists("/data/video/1_1_1.mp4"));  // nothing before the bytes are in
    packs->Request("lesson-1_1");
    EXPECT_EQ(transport->asked.size(), 1u);  // asking again does not fetch again
    packs->Poll();
    // On a landed pack Request() only reports; the files checked next were written by the single
    // Poll() above.
    const engine::PackProgress done = packs->Request("lesson-1_1");
    EXPECT_EQ(done.state, PackState::Ready);
    EXPECT_EQ(done.received, bytes.size());
    EXPECT_EQ(Read("/data/video/1_1_1.mp4"), "clip");
    EXPECT_EQ(Read("/data/video/right/1_1_1.mp4"), "RIGHT!");
    EXPECT_FALSE(Exists("/data/video/1_1_1.mp4.part"));
    EXPECT_EQ(packs->landedCount(), 1u);
}

TEST_F(FetchedPacksTest, BadBytesFailWithAReasonAndWriteNothing) {
    // The first and third cases have the wrong length (9 and 0 bytes). The second has the right
    // length, so only its digest can give it away.
    const struct {
        std::string listed;
        std::string served;
        const char* says;
    } cases[] = {
        {"clipRIGHT!", "clipRIGHT", "not the 10 the site lists"},
        {"clipRIGHT!", "clipWRONG!", "not the ones the site lists"},
        {"clipRIGHT!", "", "is 0 bytes, not the 10"},
    };
    for (const auto& c : cases) {
        // Replaces the store and transport of the previous case, so neither a failure nor a count
        // carries over.
        Make(c.listed, c.served);
        packs->Request("lesson-1_1");
        packs->Poll();
        const engine::PackProgress p = packs->Request("lesson-1_1");
        EXPECT_EQ(p.state, PackState::Failed) << c.served;
        EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
        EXPECT_NE(p.error.find("lesson-1_1"), std::string::npos) << p.error;
        // The first four bytes of "clipWRONG!" are right for this file, yet it must not appear:
        // the pack is checked as a whole before a file is written.
        EXPECT_FALSE(Exists("/data/video/1_1_1.mp4")) << c.served;
        EXPECT_EQ(packs->landedCount(), 0u);
    }
}

TEST_F(FetchedPacksTest, AFailedFetchIsTriedAgainOnlyWhenAsked) {
    Make(bytes, bytes);
    // With nothing served, the fetch ends in an error that mentions 404.
    transport->served.clear();
    packs->Request("lesson-1_1");
    packs->Poll();
    // Request() on a failed pack returns the stored failure and starts no fetch, as the count
    // below shows.
    EXPECT_EQ(packs->Request("lesson-1_1").state, PackState::Failed);
    EXPECT_NE(packs->Request("lesson-1_1").error.find("404"), std::string::npos);
    packs->Poll();
    EXPECT_EQ(transport->asked.size(), 1u);  // a failure stays until someone retries

    transport->served["packs/lesson-1_1.data"] = bytes;
    // Serving the bytes again changes nothing by itself; Retry() is what takes the pack out of
    // Failed and asks the transport a second time.
    packs->Retry("lesson-1_1");
    EXPECT_EQ(packs->Request("lesson-1_1").state, PackState::Fetching);
    packs->Poll();
    EXPECT_EQ(packs->Request("lesson-1_1").state, PackState::Ready);
    EXPECT_EQ(transport->asked.size(), 2u);
    EXPECT_EQ(Read("/data/video/1_1_1.mp4"), "clip");
}

TEST_F(FetchedPacksTest, AReleasedPackGivesBackItsFilesAndIsFetchedAgainWhenAsked) {
    Make(bytes, bytes);
    packs->Release("lesson-1_1");  // not asked for yet: nothing to let go
    EXPECT_TRUE(transport->asked.empty());
    EXPECT_EQ(packs->Request("lesson-1_1").state, PackState::Fetching);
    packs->Release("lesson-1_1");  // still coming: it lands all the same
    packs->Poll();
    ASSERT_EQ(packs->Request("lesson-1_1").state, PackState::Ready);
    ASSERT_TRUE(Exists("/data/video/1_1_1.mp4"));

    // Now the pack has landed, so Release() deletes both of its files and the next Request()
    // starts from the beginning.
    packs->Release("lesson-1_1");
    EXPECT_FALSE(Exists("/data/video/1_1_1.mp4"));
    EXPECT_FALSE(Exists("/data/video/right/1_1_1.mp4"));
    EXPECT_EQ(packs->Request("lesson-1_1").state, PackState::Fetching);
    EXPECT_EQ(transport->asked.size(), 2u);
    packs->Poll();
    EXPECT_EQ(packs->Request("lesson-1_1").state, PackState::Ready);
    EXPECT_EQ(Read("/data/video/right/1_1_1.mp4"), "RIGHT!");
}

TEST(PackManifestTest, NeedsUnderAPrefixListsEachPackOnce) {
    std::string error;
    const auto m = ParsePackManifest(Manifest("", "", R"(, "needs": {"lesson/1_1": ["lesson-1_1"],
        "lesson/1_2": ["lesson-1_1"], "language/korean": ["lesson-1_1"], "lessons": ["lesson-1_1"]})"),
                                     error);
    ASSERT_TRUE(m) << error;
    FetchedAssetPacks packs(*m, "packs/", "", std::make_unique<testsupport::ServedTransport>());
    // Only "lesson/1_1" and "lesson/1_2" start with the prefix, and both need the same pack, so it
    // is listed once. "lessons" does not match, because the slash is part of the prefix.
    EXPECT_EQ(packs.NeedsUnder("lesson/"), std::vector<std::string>{"lesson-1_1"});
    EXPECT_TRUE(packs.NeedsUnder("scene/").empty());
    // The plain base class has no manifest and so answers with an empty list.
    EXPECT_TRUE(engine::AssetPacks().NeedsUnder("lesson/").empty());
}

TEST_F(FetchedPacksTest, UnknownPackFailsAndFetchesNothing) {
    Make(bytes, bytes);
    // The name is looked up at once, so the failure shows without a Poll().
    const engine::PackProgress p = packs->Request("lesson-9_9");
    EXPECT_EQ(p.state, PackState::Failed);
    EXPECT_NE(p.error.find("lesson-9_9"), std::string::npos);
    EXPECT_TRUE(transport->asked.empty());
}

TEST(AssetPacksTest, WithoutAWebSiteEverythingIsPresentAtOnce) {
    engine::AssetPacks& packs = engine::AssetPacks::Current();
    EXPECT_FALSE(packs.fetches());
    EXPECT_TRUE(packs.Needs("language/korean").empty());
    // Ready on the first call, with no Poll(), so callers can use the same code whether or not
    // packs are fetched.
    EXPECT_EQ(packs.Request("font-cjk").state, PackState::Ready);
}

}  // namespace
