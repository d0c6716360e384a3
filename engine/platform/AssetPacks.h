#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Data that arrives after start-up. A program installed on a disk has every file at once; a web
// page loads a small first part and fetches the rest in packs as the player first needs them (a
// language's font, a lesson's clips). The game asks for the packs a step needs before it takes
// that step, and waits frame by frame, never blocking, until they are in.

// One file of a pack: where it goes in the file system, and its bytes within the pack.
struct PackFile {
    std::string path;
    uint64_t offset = 0;
    uint64_t size = 0;
};

struct PackEntry {
    std::string name;
    uint64_t size = 0;
    std::string sha256;  // 64 lowercase hex digits
    std::vector<PackFile> files;
};

// The list of packs a site serves (packs/manifest.json) and what needs which. Keys of `needs`
// are the program's own ("language/korean", "lesson/1_1", "scene/PlayCar"); the engine only
// looks them up.
struct PackManifest {
    std::vector<PackEntry> packs;
    std::map<std::string, std::vector<std::string>> needs;

    const PackEntry* Find(std::string_view name) const;
};

// Limits on what a manifest may describe: it comes from a web server like any other file.
struct PackLimits {
    static constexpr size_t kMaxManifestBytes = 1u << 20;
    static constexpr size_t kMaxPacks = 256;
    static constexpr size_t kMaxFilesPerPack = 4096;
    static constexpr uint64_t kMaxPackBytes = 256ull << 20;
    static constexpr size_t kMaxPathBytes = 512;
    static constexpr size_t kMaxNameBytes = 64;
};

// The manifest, or nullopt and one line in `error`. Pack names are [a-z0-9_.-]; file paths are
// absolute, under one of the allowed roots, without "." or ".." parts; every file lies inside its
// pack and no two files of a pack overlap; every name in `needs` is a pack of the manifest.
std::optional<PackManifest> ParsePackManifest(std::string_view text, std::string& error);

// The folders a pack may write into: the data folder, the fonts' folder and libthai's dictionary
// folder of the web build.
bool IsAllowedPackPath(std::string_view path);

enum class PackState { Ready, Fetching, Failed };

struct PackProgress {
    PackState state = PackState::Ready;
    uint64_t received = 0;
    uint64_t total = 0;
    std::string error;  // one line, for the player, when Failed
};

// How pack bytes come: on the web a fetch from the server; in tests a local file. Start never
// waits; `progress` and then exactly one of `done` or `failed` are called later, on the main
// thread (from Poll or from the browser's event loop).
class PackTransport {
public:
    using Progress = std::function<void(uint64_t received, uint64_t total)>;
    using Done = std::function<void(std::vector<uint8_t> bytes)>;
    using Failed = std::function<void(std::string error)>;

    virtual ~PackTransport() = default;
    // `maxBytes`: a response longer than this is cut off and reported as failed.
    virtual void Start(const std::string& url, uint64_t maxBytes, Progress progress, Done done,
                       Failed failed) = 0;
    // Runs pending callbacks of transports that deliver them on the main loop's own turn.
    virtual void Poll() {}
};

class AssetPacks {
public:
    virtual ~AssetPacks() = default;

    // The program's packs: on the desktop everything is present; in a web build the packs of
    // packs/manifest.json, fetched from the site. Tests may put another in place.
    static AssetPacks& Current();
    static void SetCurrent(std::unique_ptr<AssetPacks> packs);

    // The packs `key` needs (none where nothing has to be fetched).
    virtual std::vector<std::string> Needs(const std::string& key) const;
    // Where the pack stands; starts fetching it the first time it is asked for, and never waits.
    virtual PackProgress Request(const std::string& name);
    // Fetches a pack that failed once more.
    virtual void Retry(const std::string& name);
    // Gives back the memory of a pack that is in: its files go, and the next Request fetches it
    // again (from the browser's cache, as a rule). Nothing happens to a pack still coming.
    virtual void Release(const std::string& name);
    // The packs of every key that starts with `prefix` ("lesson/": every lesson's clips).
    virtual std::vector<std::string> NeedsUnder(const std::string& prefix) const;
    // Lets a transport deliver what has arrived; called once a frame by whoever waits.
    virtual void Poll() {}
    // Counts packs that have landed, so caches of failed opens know to look again.
    virtual uint64_t landedCount() const { return 0; }
    // Whether anything is ever fetched (false where every file is present from the start).
    virtual bool fetches() const { return false; }
};

// The packs of a manifest, fetched through a transport and written under `root` (empty on the
// web: pack paths are the virtual file system's own). Bytes are checked against the manifest's
// size and SHA-256 before any file is written.
class FetchedAssetPacks : public AssetPacks {
public:
    FetchedAssetPacks(PackManifest manifest, std::string baseUrl, std::string root,
                      std::unique_ptr<PackTransport> transport);
    ~FetchedAssetPacks() override;

    std::vector<std::string> Needs(const std::string& key) const override;
    PackProgress Request(const std::string& name) override;
    void Retry(const std::string& name) override;
    void Release(const std::string& name) override;
    std::vector<std::string> NeedsUnder(const std::string& prefix) const override;
    void Poll() override;
    uint64_t landedCount() const override { return landed_; }
    bool fetches() const override { return true; }

private:
    void Start(const PackEntry& pack);
    void Land(const PackEntry& pack, const std::vector<uint8_t>& bytes);

    PackManifest manifest_;
    std::string baseUrl_;
    std::string root_;
    std::unique_ptr<PackTransport> transport_;
    std::map<std::string, PackProgress> states_;
    uint64_t landed_ = 0;
    // Callbacks hold this token weakly: one that arrives after the packs are gone does nothing.
    std::shared_ptr<FetchedAssetPacks*> alive_;
};

// The lowercase hex SHA-256 of `bytes`.
std::string Sha256Hex(const uint8_t* bytes, size_t size);

}  // namespace engine
