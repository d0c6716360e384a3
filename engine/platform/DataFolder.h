#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

class DataRequest;

// The game's read-only data folder. Paths are relative to the root and may never reach outside
// it, not even through a symlink. Reads are either immediate (ReadAll*) or asynchronous
// (Request): a worker thread reads, and the main loop's PumpCompleted hands the results over,
// so request state and callbacks are only ever touched on the main thread.
class DataFolder {
public:
    // No data file is near this; each kind has its own smaller cap where it reads.
    static constexpr size_t kMaxFileBytes = 64u << 20;

    // The root need not exist; then every read fails.
    explicit DataFolder(std::string root);
    // Joins the worker. Requests not completed by then never complete and their callbacks never
    // run.
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::string& root() const { return root_; }
    bool Exists() const;

    // The real location of a file under the root, or std::nullopt (and one warning) for an empty
    // or absolute path, a ".." that climbs out of the root, or a path whose real location, after
    // symlinks, lies outside the root's real location.
    std::optional<std::string> Resolve(std::string_view relativePath) const;

    // Lines split on LF, CR LF and lone CR; a final line break makes no empty last line; a UTF-8
    // byte-order mark at the start is dropped. A missing or refused file gives no lines and one
    // warning naming it.
    std::vector<std::string> ReadAllLines(std::string_view relativePath) const;
    std::optional<std::string> ReadAllText(std::string_view relativePath) const;
    // The whole file, or nullopt with one warning naming it: refused paths, missing files, files
    // that are not regular files (a FIFO, a device) and files larger than `maxBytes`. Every read
    // of the data folder goes through here (or Request), so every one gets these checks.
    std::optional<std::string> ReadAllBytes(std::string_view relativePath, size_t maxBytes) const;

    // Reads on the worker; the request becomes done in a later PumpCompleted, never before.
    std::shared_ptr<DataRequest> Request(std::string_view relativePath, size_t maxBytes = kMaxFileBytes);
    // Main loop, once per frame: completes finished reads and runs their callbacks.
    void PumpCompleted();
    // Requests neither completed nor cancelled.
    size_t pendingRequests() const;

private:
    friend class DataRequest;
    struct Hub;

    struct Job {
        std::uint64_t id = 0;
        std::string location;
        size_t maxBytes = kMaxFileBytes;
        std::shared_ptr<const std::atomic<bool>> cancelled;
    };
    struct Result {
        std::uint64_t id = 0;
        bool ok = false;
        std::string text;
        std::string error;  // empty when the failure was already logged
    };

    void WorkerLoop();

    std::string root_;

    // Main thread only.
    std::unordered_map<std::uint64_t, std::shared_ptr<DataRequest>> inFlight_;
    std::shared_ptr<Hub> hub_;
    std::uint64_t nextId_ = 1;

    // Shared with the worker, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::vector<Result> finished_;
    bool stopping_ = false;
    std::thread worker_;
};

// One asynchronous read. Main thread only: the worker never touches it.
class DataRequest : public std::enable_shared_from_this<DataRequest> {
public:
    bool isDone() const { return done_; }
    // False for missing, unreadable or refused paths.
    bool succeeded() const { return succeeded_; }
    // The whole content (bytes); empty until done.
    const std::string& text() const { return text_; }
    // The same line rules as DataFolder::ReadAllLines.
    std::vector<std::string> lines() const;
    // The relative path asked for.
    const std::string& path() const { return path_; }

    // Runs on the main thread in PumpCompleted; on a request already done, at the next one.
    // Once the folder is gone the callback never runs and is not kept.
    void OnComplete(std::function<void(const DataRequest&)> callback);
    // The request never completes and no callback of it runs.
    void Cancel();

private:
    friend class DataFolder;
    DataRequest(std::string path, std::weak_ptr<DataFolder::Hub> hub);
    void RunCallbacks();

    std::string path_;
    std::string text_;
    bool done_ = false;
    bool succeeded_ = false;
    bool queuedOnHub_ = false;
    // Shared with the worker so that a cancelled read is skipped, not just ignored.
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::function<void(const DataRequest&)>> callbacks_;
    // The folder's main-thread side, held weakly: a request never calls into a dead folder.
    std::weak_ptr<DataFolder::Hub> hub_;
};

}  // namespace engine
