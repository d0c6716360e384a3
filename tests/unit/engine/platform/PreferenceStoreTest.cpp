/*
 * Runs PreferenceStore against real files and judges it from outside, by parsing the file,
 * comparing inodes, reopening it or counting log warnings. The fixture gives each test its own
 * folder, preference path and log capture. In the failure tests a change lives on in memory,
 * failedWrites goes up and the bytes on disk stay as they were until a later Set can save them.
 * Unusable files are moved to a .damaged name before a new file takes their place. The
 * default-path tests change the process environment and restore it at the end of their scope.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "support/TempDir.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::LogCapture;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// A parse error yields a discarded value, which is not an object, instead of an exception. A
// missing file reads as empty bytes and ends the same way.
json ParseFile(const std::string& file) {
    return json::parse(ReadBytes(file), nullptr, /*allow_exceptions=*/false);
}

// Zero stands for a failed stat, so a caller must rule it out before comparing two results.
ino_t InodeOf(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    // Must stay ahead of file, which is built from it: members are initialised in the order they
    // are declared.
    TempDir dir;
    std::string file = dir / "prefs.json";
    LogCapture log;
};

// ---- persistence and the file format ----

TEST_F(PreferenceStoreTest, ValuesSurviveReopening) {
    {
        // The inner scope destroys this store before the file is reopened, so the values checked
        // below can only come from disk.
        engine::PreferenceStore store(file);
        store.SetString("language", "english");
        store.SetString("empty", "");
        store.SetString("tricky", "quote \" backslash \\ newline \n tab \t");
        store.SetString("japanese", "日本語");
        store.SetInt("ad_count", 3);
        store.SetInt("zero", 0);
        store.SetInt("max", INT_MAX);
        store.SetInt("min", INT_MIN);
        store.SetString("gone", "x");
        store.DeleteKey("gone");
        store.SetString("language", "arabic");  // a second write replaces, not appends
    }
    engine::PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetString("language"), "arabic");
    EXPECT_TRUE(reopened.HasKey("empty"));
    // A stored empty string is a value, so the fallback must not be used; the stored zero below
    // follows the same rule.
    EXPECT_EQ(reopened.GetString("empty", "fallback"), "");
    EXPECT_EQ(reopened.GetString("tricky"), "quote \" backslash \\ newline \n tab \t");
    EXPECT_EQ(reopened.GetString("japanese"), "日本語");
    EXPECT_EQ(reopened.GetInt("ad_count"), 3);
    EXPECT_EQ(reopened.GetInt("zero", 9), 0);
    EXPECT_EQ(reopened.GetInt("max"), INT_MAX);
    EXPECT_EQ(reopened.GetInt("min"), INT_MIN);
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_EQ(reopened.failedWrites(), 0);
    EXPECT_TRUE(log.warnings().empty());
}

TEST_F(PreferenceStoreTest, FileIsExactlyAnObjectOfStringsAndIntegers) {
    engine::PreferenceStore store(file);
    store.SetInt("ad_count", 3);
    store.SetString("language", "english");
    store.SetString("car_color", "7");  // a string that looks like a number stays a string

    // The store is still open here, so the values must have reached the file during the Set calls
    // and not at destruction.
    json doc = ParseFile(file);
    ASSERT_TRUE(doc.is_object()) << ReadBytes(file);
    EXPECT_EQ(doc, json({{"ad_count", 3}, {"language", "english"}, {"car_color", "7"}}));
    EXPECT_TRUE(doc["ad_count"].is_number_integer());
    EXPECT_TRUE(doc["car_color"].is_string());
    EXPECT_EQ(store.ToJson(), doc);
}

TEST_F(PreferenceStoreTest, MissingFileIsAnEmptyStoreAndTheFirstSetCreatesItsFolders) {
    const std::string nested = dir / "a/b/prefs.json";
    engine::PreferenceStore store(nested);
    EXPECT_EQ(store.path(), nested);
    EXPECT_FALSE(store.HasKey("language"));
    EXPECT_EQ(store.ToJson(), json::object());
    // Deleting an absent key is no change. Checking the outermost folder, a, shows that not even
    // part of the path was created.
    store.DeleteKey("language");  // nothing to delete: no file yet
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_TRUE(log.warnings().empty());

    store.SetInt("first_start", 1);
    EXPECT_EQ(ParseFile(nested), json({{"first_start", 1}}));
    EXPECT_EQ(store.failedWrites(), 0);
}

TEST_F(PreferenceStoreTest, OnlyRealChangesRewriteTheFile) {
    engine::PreferenceStore store(file);
    store.SetString("language", "english");
    store.SetInt("ad_count", 2);
    const ino_t written = InodeOf(file);
    ASSERT_NE(written, 0u);

    // Each write renames a new file into place, so an unchanged inode means no write.
    store.SetString("language", "english");
    store.SetInt("ad_count", 2);
    store.DeleteKey("never_set");
    EXPECT_EQ(InodeOf(file), written);

    store.SetString("ad_count", "2");  // same text, different type: a change
    // The replacement is created while the old file still exists, so the two cannot share an inode
    // number.
    EXPECT_NE(InodeOf(file), written);
    EXPECT_TRUE(ParseFile(file)["ad_count"].is_string());
}

// ---- conversions between strings and integers ----

struct ConversionCase {
    const char* name;
    // At most one of the two stored values is set in a case; when both are empty the key is
    // missing.
    std::optional<std::string> storedString;
    std::optional<int> storedInt;
    int expectedInt;             // with fallback 77
    std::string expectedString;  // with fallback "fb"
};

TEST_F(PreferenceStoreTest, GetIntAndGetStringConvert) {
    // Text counts as an integer only if all of it is a number within int range. So "007" gives 7
    // while its text stays "007", but "12abc" and " 12" give the fallback 77 instead of 12.
    const std::vector<ConversionCase> cases = {
        {"int as text", std::nullopt, 42, 42, "42"},
        {"negative int as text", std::nullopt, -7, -7, "-7"},
        {"whole number text", "123", std::nullopt, 123, "123"},
        {"negative number text", "-12", std::nullopt, -12, "-12"},
        {"leading zeros", "007", std::nullopt, 7, "007"},
        {"word", "english", std::nullopt, 77, "english"},
        {"empty text", "", std::nullopt, 77, ""},
        {"trailing letters", "12abc", std::nullopt, 77, "12abc"},
        {"leading space", " 12", std::nullopt, 77, " 12"},
        {"decimal fraction", "1.5", std::nullopt, 77, "1.5"},
        {"beyond int", "99999999999", std::nullopt, 77, "99999999999"},
        {"missing key", std::nullopt, std::nullopt, 77, "fb"},
    };
    engine::PreferenceStore store(file);
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so the key is removed first; otherwise the missing-key case
        // would see the value of the case before it.
        store.DeleteKey("k");
        if (c.storedString) store.SetString("k", *c.storedString);
        if (c.storedInt) store.SetInt("k", *c.storedInt);
        EXPECT_EQ(store.GetInt("k", 77), c.expectedInt);
        EXPECT_EQ(store.GetString("k", "fb"), c.expectedString);
        // Reading never changes the stored type.
        if (c.storedString) {
            EXPECT_TRUE(ParseFile(file)["k"].is_string());
        }
        if (c.storedInt) {
            EXPECT_TRUE(ParseFile(file)["k"].is_number_integer());
        }
    }
}

// ---- damaged files ----

struct DamagedCase {
    const char* name;
    std::string bytes;
    bool setAside;  // the whole file is unusable
    json kept;      // what survives of it
    // One warning is expected for each of these; the list is empty when the whole file is set
    // aside.
    std::vector<std::string> droppedKeys;
};

TEST_F(PreferenceStoreTest, DamagedFilesNeverThrowAndLoseOnlyWhatIsBad) {
    // The first six are not a single JSON object, so nothing of them is kept. The others parse,
    // and only entries that are neither a string nor an int are dropped: 3000000000 is a valid
    // JSON integer but exceeds INT_MAX, 2147483647. The garbage case passes its length, 8, because
    // its leading zero byte would otherwise end the string at once.
    const std::vector<DamagedCase> cases = {
        {"empty file", "", true, json::object(), {}},
        {"truncated", R"({"language": "engl)", true, json::object(), {}},
        {"array", "[1,2]", true, json::object(), {}},
        {"bare string", R"("english")", true, json::object(), {}},
        {"text after the object", R"({"a": 1} x)", true, json::object(), {}},
        {"binary garbage", std::string("\x00\xff\xfe\x80{\x01\"\x9c", 8), true, json::object(), {}},
        {"float beside a good key", R"({"a": 1.5, "b": "ok"})", false, {{"b", "ok"}}, {"a"}},
        {"null, bool, array, object",
         R"({"n": null, "t": true, "arr": [1], "obj": {"x": 1}, "good": 2})",
         false,
         {{"good", 2}},
         {"n", "t", "arr", "obj"}},
        {"integer beyond int", R"({"big": 3000000000, "small": -3})", false, {{"small", -3}}, {"big"}},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps an earlier .damaged copy from changing the name the
        // next one gets.
        TempDir caseDir;
        const std::string path = caseDir / "prefs.json";
        WriteBytes(path, c.bytes);
        // The capture belongs to the fixture and spans all cases, so it is emptied before warnings
        // are counted.
        log.Clear();

        // The optional lets the store be constructed inside the no-throw check and still be used
        // after it.
        std::optional<engine::PreferenceStore> store;
        ASSERT_NO_THROW(store.emplace(path));
        EXPECT_EQ(store->ToJson(), c.kept);

        if (c.setAside) {
            EXPECT_EQ(ReadBytes(path + ".damaged"), c.bytes);
            EXPECT_FALSE(fs::exists(path));
            ASSERT_EQ(log.warnings().size(), 1u);
            EXPECT_EQ(log.CountWith({path, path + ".damaged"}), 1u) << log.warnings()[0];
        } else {
            EXPECT_FALSE(fs::exists(path + ".damaged"));
            // Four dropped keys, as in the null, bool, array, object case, must give four
            // warnings, each naming the file and one key.
            EXPECT_EQ(log.warnings().size(), c.droppedKeys.size());
            for (const std::string& key : c.droppedKeys) {
                EXPECT_EQ(log.CountWith({path, "\"" + key + "\""}), 1u) << key;
            }
        }

        // This write replaces the file with the surviving entries plus the new one, so dropped
        // entries leave the disk at this point.
        store->SetString("language", "english");
        json expected = c.kept;
        expected["language"] = "english";
        EXPECT_EQ(ParseFile(path), expected);
        EXPECT_EQ(engine::PreferenceStore(path).ToJson(), expected);
        EXPECT_EQ(store->failedWrites(), 0);
    }
}

TEST_F(PreferenceStoreTest, SetAsideNeverOverwritesEarlierCopies) {
    WriteBytes(file + ".damaged", "first");
    WriteBytes(file + ".damaged.1", "second");
    WriteBytes(file, "third {");

    // The plain .damaged name and number 1 are taken, so the copy must go to the first free
    // number, 2.
    engine::PreferenceStore store(file);
    EXPECT_EQ(ReadBytes(file + ".damaged"), "first");
    EXPECT_EQ(ReadBytes(file + ".damaged.1"), "second");
    EXPECT_EQ(ReadBytes(file + ".damaged.2"), "third {");
    EXPECT_EQ(log.CountWith({file + ".damaged.2"}), 1u);
}

TEST_F(PreferenceStoreTest, LeftoverTempFilesOfDeadWritersAreRemovedOnLoad) {
    // This value stays in place if the kernel's limit cannot be read. One more than the limit is a
    // number that no running process can have.
    long pidMax = 4194304;
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    const std::string deadWriter = file + ".tmp" + std::to_string(pidMax + 1);
    // This process is not writing when the store loads, so a temporary with its own number must be
    // left from an earlier process that had the same number.
    const std::string ownEarlier = file + ".tmp" + std::to_string(::getpid());
    // The parent process stands in for another writer that is still running.
    const std::string liveWriter = file + ".tmp" + std::to_string(::getppid());
    // None of these is the preference file's name followed by .tmp and digits alone, so the sweep
    // must pass them by.
    const std::vector<std::string> unrelated = {file + ".tmp", file + ".tmpx1", dir / "other.json.tmp1",
                                                file + ".damaged"};
    WriteBytes(file, R"({"language": "english"})");
    WriteBytes(deadWriter, R"({"language": "half-writ)");
    WriteBytes(ownEarlier, R"({"language": "arabic"})");
    WriteBytes(liveWriter, "{}");
    for (const std::string& other : unrelated) WriteBytes(other, "keep");

    engine::PreferenceStore store(file);
    // The leftovers are removed, not adopted: arabic from this process's temporary must not
    // replace english.
    EXPECT_EQ(store.ToJson(), json({{"language", "english"}}));
    EXPECT_FALSE(fs::exists(deadWriter));
    EXPECT_FALSE(fs::exists(ownEarlier));
    EXPECT_TRUE(fs::exists(liveWriter)) << "a running writer's temp file must not be taken away";
    for (const std::string& other : unrelated) EXPECT_EQ(ReadBytes(other), "keep") << other;
    EXPECT_TRUE(log.warnings().empty());
}

// ---- write failures ----

// The write fails, the old file stays whole, the value lives on in memory, and once the obstacle
// is gone the next Set, even of the same value, saves everything.
void CheckWriteFailureAndRecovery(const std::string& path, const std::string& expectedError,
                                  const std::function<void()>& removeObstacle, LogCapture& log) {
    // ReadBytes gives an empty string for a file that cannot be opened, so the later comparison
    // also works where no file can exist yet.
    const std::string before = ReadBytes(path);
    engine::PreferenceStore store(path);
    // Drops whatever opening the store logged, so that the count below covers the failed write
    // alone.
    log.Clear();

    ASSERT_NO_THROW(store.SetString("language", "english"));
    EXPECT_EQ(store.failedWrites(), 1);
    EXPECT_EQ(store.GetString("language"), "english");
    EXPECT_EQ(ReadBytes(path), before);
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_EQ(log.CountWith({path, expectedError}), 1u) << log.warnings()[0];

    store.SetInt("ad_count", 1);
    EXPECT_EQ(store.failedWrites(), 2);

    removeObstacle();
    store.SetString("language", "english");
    // The count is a running total that success does not reset; staying at 2 shows that this write
    // went through.
    EXPECT_EQ(store.failedWrites(), 2);
    json doc = ParseFile(path);
    EXPECT_EQ(doc["language"], "english");
    EXPECT_EQ(doc["ad_count"], 1);
}

TEST_F(PreferenceStoreTest, ReadOnlyFolderCountsFailedWrites) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    const fs::path locked = dir.path() / "locked";
    const std::string path = (locked / "prefs.json").string();
    WriteBytes(path, R"({"sound_mute": "false"})");
    // Mode 0555 lets the file be read but no name be created or renamed in the folder, which a
    // write by renaming needs.
    fs::permissions(locked, fs::perms(0555));
    CheckWriteFailureAndRecovery(
        path, std::strerror(EACCES), [&] { fs::permissions(locked, fs::perms(0755)); }, log);
    // The key loaded at the start must survive the failures and be written again together with the
    // new ones.
    EXPECT_EQ(ParseFile(path)["sound_mute"], "false");
}

TEST_F(PreferenceStoreTest, FolderThatIsAFileCountsFailedWrites) {
    // Unlike permissions, this stops root too.
    const std::string blocker = dir / "blocker";
    WriteBytes(blocker, "not a folder");
    const std::string path = blocker + "/prefs.json";
    // Removing the blocker leaves no folder in its place, so the recovering Set must also create
    // one.
    CheckWriteFailureAndRecovery(
        path, std::strerror(ENOTDIR), [&] { fs::remove(blocker); }, log);
}

TEST_F(PreferenceStoreTest, DamagedFileThatCannotBeMovedIsNotOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    const fs::path locked = dir.path() / "locked";
    const std::string path = (locked / "prefs.json").string();
    WriteBytes(path, "{damaged");
    fs::permissions(locked, fs::perms(0555));

    engine::PreferenceStore store(path);
    EXPECT_EQ(log.CountWith({path, std::strerror(EACCES)}), 1u);
    // The damaged bytes have no other copy yet, so this write has to fail and leave them in place.
    store.SetString("language", "english");
    EXPECT_EQ(store.failedWrites(), 1);
    EXPECT_EQ(ReadBytes(path), "{damaged");

    // Once it can be moved, it is, before anything replaces it.
    fs::permissions(locked, fs::perms(0755));
    store.SetString("language", "english");
    EXPECT_EQ(ReadBytes(path + ".damaged"), "{damaged");
    EXPECT_EQ(ParseFile(path), json({{"language", "english"}}));
}

// ---- the default location ----

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied before the change, because setenv
    // may invalidate the pointer that getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // An empty old_ means the variable was not set, which is restored by unsetting it; setting it
    // to an empty string would be a different state.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(PreferenceStoreTest, DefaultPathIsInTheUsersDataFolder) {
    ScopedEnv xdg("XDG_DATA_HOME", dir.path().c_str());
    const fs::path path = engine::PreferenceStore::DefaultPath();
    EXPECT_EQ(path.filename(), "prefs.json");
    EXPECT_EQ(path.parent_path().filename(), "drivingschool");
    // Nothing in the test creates this folder, so DefaultPath itself must have made it.
    EXPECT_TRUE(fs::is_directory(path.parent_path()));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The added slash rules out a sibling folder whose name merely begins the same.
    EXPECT_EQ(path.string().rfind(dir.path().string() + "/", 0), 0u) << path;
    EXPECT_TRUE(log.warnings().empty());
}

TEST_F(PreferenceStoreTest, DefaultPathFallsBackToTheWorkingFolder) {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(engine::PreferenceStore::DefaultPath(), "./prefs.json");
    EXPECT_EQ(log.CountWith({"./prefs.json"}), 1u);
}

}  // namespace

// ---- special files ----

namespace {

// The store never moves, replaces or reads without end anything but a regular file: each of
// these is refused once at the start, keeps its values in memory and is left exactly as it was.
TEST_F(PreferenceStoreTest, SpecialFilesAreRefusedAndLeftAlone) {
    const std::string fifo = dir / "fifo.json";
    // Opening a FIFO for reading normally blocks until a writer appears, so a store that simply
    // opened this path would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string zeroLink = dir / "zero.json";
    // Reading /dev/zero never reaches an end, so the store must not try to load it whole.
    fs::create_symlink("/dev/zero", zeroLink);
    const std::string folder = dir / "folder.json";
    fs::create_directory(folder);
    struct Case {
        std::string path;
        std::string kind;
        unsigned mode;       // S_IF... of what must still be there
        std::string target;  // what the link leads to
    };
    const Case cases[] = {
        {"/dev/null", "a character device", S_IFCHR, "/dev/null"},
        {fifo, "a FIFO", S_IFIFO, fifo},
        {zeroLink, "a character device", S_IFCHR, "/dev/zero"},
        {folder, "a directory", S_IFDIR, folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        log.Clear();
        engine::PreferenceStore store(c.path);
        EXPECT_TRUE(store.refused());
        EXPECT_EQ(store.path(), c.target);
        store.SetString("language", "english");
        store.SetInt("ad_count", 2);
        EXPECT_EQ(store.GetString("language"), "english");
        // Both refused writes are counted, even though the values can be read back from memory.
        EXPECT_EQ(store.failedWrites(), 2);
        struct stat st {};
        ASSERT_EQ(::stat(c.target.c_str(), &st), 0);
        // The mask removes the permission bits and leaves the file type for comparison.
        EXPECT_EQ(st.st_mode & S_IFMT, c.mode) << "the special file was replaced";
        EXPECT_FALSE(fs::exists(c.target + ".damaged"));
        // One line at the start; the refused writes do not repeat it.
        EXPECT_EQ(log.CountWith({c.target, c.kind, "not a regular file"}), 1u);
    }
    // The stat in the loop looked at the device behind the link; this checks the link itself.
    EXPECT_TRUE(fs::is_symlink(zeroLink));
}

TEST_F(PreferenceStoreTest, ALinkIsFollowedAndStaysALink) {
    const std::string target = (dir.path() / "real" / "prefs.json").string();
    fs::create_directories(fs::path(target).parent_path());
    WriteBytes(target, R"({"language": "korean"})");
    // Such a target is resolved against the folder holding the link, not against the working
    // folder.
    fs::create_symlink("real/prefs.json", file);  // relative, as a player might make it

    engine::PreferenceStore store(file);
    EXPECT_EQ(store.GetString("language"), "korean");
    EXPECT_EQ(store.path(), (dir.path() / "real" / "prefs.json").lexically_normal().string());
    // Renaming a new file onto the link's own path would replace the link, so the write has to go
    // to the target.
    store.SetInt("ad_count", 1);
    EXPECT_EQ(store.failedWrites(), 0);
    EXPECT_TRUE(fs::is_symlink(file)) << "the link was replaced by a regular file";
    EXPECT_EQ(ParseFile(target), json({{"language", "korean"}, {"ad_count", 1}}));
}

TEST_F(PreferenceStoreTest, AFileOverTheSizeLimitIsSetAsideWhole) {
    // The text around the filler adds 16 bytes, which puts the file just over the limit. It is
    // otherwise valid JSON, so size alone is the reason to set it aside.
    const std::string big =
        "{\"language\": \"" + std::string(engine::PreferenceStore::kMaxFileBytes, 'x') + "\"}";
    WriteBytes(file, big);
    engine::PreferenceStore store(file);
    EXPECT_FALSE(store.HasKey("language"));
    EXPECT_EQ(ReadBytes(file + ".damaged"), big);
    EXPECT_EQ(log.CountWith({file, "more than the 1 MB allowed"}), 1u);
    store.SetString("language", "english");
    EXPECT_EQ(ParseFile(file), json({{"language", "english"}}));
}

TEST_F(PreferenceStoreTest, AValueNestedTooDeepMakesTheFileDamagedNotACrash) {
    // The brackets balance and the file is only about 200 KB, so depth, not syntax or size, must
    // be what rejects it. Unbounded recursion over 100000 levels could exhaust the stack.
    const std::string deep = "{\"language\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    WriteBytes(file, deep);
    engine::PreferenceStore store(file);
    EXPECT_TRUE(store.ToJson().empty());
    EXPECT_EQ(ReadBytes(file + ".damaged"), deep);
    EXPECT_EQ(log.CountWith({file, "nested deeper than 64 levels"}), 1u);
}

}  // namespace
