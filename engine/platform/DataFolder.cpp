/*
 * Turns relative paths into checked real locations under one root and reads the files there,
 * either at once or on a single worker thread. An asynchronous read goes from Request into queue_,
 * through WorkerLoop into finished_, and is matched by id to its entry in inFlight_ when
 * PumpCompleted runs. The two threads share queue_, finished_ and stopping_ under mutex_, plus one
 * atomic cancel flag per request; the other request state stays on the main thread. Callbacks
 * added to a finished request travel through the hub instead, so they too wait for a pump.
 */
#include "engine/platform/DataFolder.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/InputFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Cuts at each line break, so "a\r\n\nb\n" gives "a", "" and "b": an empty line in the middle is
// kept, while nothing is left after the final break to make another.
std::vector<std::string> SplitLines(std::string_view text) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        // Stepping over the LF makes CR LF one break; otherwise each pair would add an empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

// Absolute, symlinks resolved as far as the path exists, and without a trailing separator, so
// that two locations compare component by component.
fs::path RealLocation(const fs::path& path, std::error_code& ec) {
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return {};
    fs::path real = fs::weakly_canonical(absolute, ec).lexically_normal();
    // "/data/" normalises to a path with an empty last component, which would not match "/data".
    // The second condition leaves a bare "/" as it is.
    if (!real.has_filename() && real.has_relative_path()) real = real.parent_path();
    return real;
}

// True when the components of `outer` run out before a difference is found. Comparing components
// keeps "/database" out of "/data", which a string prefix test would let in. Equal paths count as
// within, so Resolve refuses the root itself beforehand.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    auto [outerEnd, innerAt] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return outerEnd == outer.end();
}

}  // namespace

// The folder owns this through a shared_ptr and requests hold it weakly, so a failed lock() is how
// a request learns that its folder is gone.
struct DataFolder::Hub {
    // Done requests that got a callback after completing; their callbacks run at the next pump.
    std::vector<std::shared_ptr<DataRequest>> lateCallbacks;
};

DataFolder::DataFolder(std::string root) : root_(std::move(root)), hub_(std::make_shared<Hub>()) {}

DataFolder::~DataFolder() {
    {
        // The flag changes under the lock so that the worker cannot test it, miss the notification
        // and then sleep, which would leave join waiting for ever. A read already under way is
        // finished before join returns.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // Nothing will ever run these callbacks; dropping them now frees what they captured (often
    // the request itself, which would otherwise keep itself alive).
    for (auto& [id, request] : inFlight_) request->callbacks_.clear();
    for (auto& request : hub_->lateCallbacks) request->callbacks_.clear();
}

bool DataFolder::Exists() const {
    std::error_code ec;
    return fs::is_directory(root_, ec);
}

std::optional<std::string> DataFolder::Resolve(std::string_view relativePath) const {
    auto refuse = [&](const std::string& why) -> std::optional<std::string> {
        std::string shown;
        for (char c : relativePath) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        Log::Warning("data folder " + root_ + ": refused path \"" + shown + "\": " + why);
        return std::nullopt;
    };
    if (relativePath.empty()) return refuse("empty path");
    // The file is later opened through a C string, which would end at the NUL and name something
    // other than the path checked here.
    if (relativePath.find('\0') != std::string_view::npos) return refuse("contains a NUL byte");
    if (relativePath.front() == '/') return refuse("absolute path");

    // ".." is taken lexically first, so "a/../b" means "b" whatever "a" is; the real-location
    // check below then covers symlinks on the path that is actually opened.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= relativePath.size()) {
        size_t end = relativePath.find('/', start);
        if (end == std::string_view::npos) end = relativePath.size();
        std::string_view part = relativePath.substr(start, end - start);
        if (part == "..") {
            // For "a/../../b" the first ".." removes "a" and the second finds nothing left to
            // remove, so the path is refused.
            if (parts.empty()) return refuse("leaves the data folder");
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) return refuse("names the data folder itself, not a file in it");

    fs::path location(root_);
    for (std::string_view part : parts) location /= fs::path(part);

    std::error_code ec;
    fs::path realRoot = RealLocation(root_, ec);
    if (ec) return refuse("the data folder cannot be resolved (" + ec.message() + ")");
    fs::path real = RealLocation(location, ec);
    if (ec) return refuse("cannot be resolved (" + ec.message() + ")");
    // A link inside the folder can lead back to the root, which the lexical check above cannot
    // see.
    if (real == realRoot) return refuse("names the data folder itself, not a file in it");
    if (!IsWithin(real, realRoot)) {
        return refuse("its real location " + real.string() + " lies outside the data folder");
    }
    // The checked location is the one handed out, so nothing re-resolves it differently later.
    return real.string();
}

std::optional<std::string> DataFolder::ReadAllText(std::string_view relativePath) const {
    return ReadAllBytes(relativePath, kMaxFileBytes);
}

std::optional<std::string> DataFolder::ReadAllBytes(std::string_view relativePath, size_t maxBytes) const {
    std::optional<std::string> location = Resolve(relativePath);
    if (!location) return std::nullopt;
    std::string error;
    std::optional<std::string> bytes = InputFile::Read(*location, maxBytes, error);
    if (!bytes) {
        Log::Warning("data folder " + root_ + ": cannot read \"" + std::string(relativePath) + "\" (" +
                     *location + "): " + error);
    }
    return bytes;
}

std::vector<std::string> DataFolder::ReadAllLines(std::string_view relativePath) const {
    std::optional<std::string> text = ReadAllText(relativePath);
    return text ? SplitLines(*text) : std::vector<std::string>{};
}

std::shared_ptr<DataRequest> DataFolder::Request(std::string_view relativePath, size_t maxBytes) {
    std::shared_ptr<DataRequest> request(new DataRequest(std::string(relativePath), hub_));
    const std::uint64_t id = nextId_++;
    inFlight_.emplace(id, request);

    std::optional<std::string> location = Resolve(relativePath);
    std::lock_guard lock(mutex_);
    if (!location) {
        // Already logged; it still completes through the pump like every other request.
        finished_.push_back(Result{id, false, {}, {}});
        return request;
    }
    queue_.push_back(Job{id, std::move(*location), maxBytes, request->cancelled_});
    // The thread starts with the first request that resolves, so a folder used only for immediate
    // reads has none. It needs mutex_ first, so it waits until this method returns.
    if (!worker_.joinable()) worker_ = std::thread(&DataFolder::WorkerLoop, this);
    wake_.notify_one();
    return request;
}

// Handles one job at a time in queue order. The mutex is released while reading, so a slow file
// does not hold up Request or PumpCompleted on the main thread.
void DataFolder::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;  // queued work is dropped: those requests never complete
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();

        // The result is built entirely here and handed over in one piece under the lock.
        Result result{job.id, false, {}, {}};
        // A cancelled job still hands over a result, because PumpCompleted needs one to remove the
        // request from inFlight_.
        if (!job.cancelled->load()) {
            std::string error;
            std::optional<std::string> bytes = InputFile::Read(job.location, job.maxBytes, error);
            result.ok = bytes.has_value();
            if (bytes) {
                result.text = std::move(*bytes);
            } else {
                result.error = error + " (" + job.location + ")";
            }
        }

        lock.lock();
        finished_.push_back(std::move(result));
    }
}

void DataFolder::PumpCompleted() {
    std::vector<Result> results;
    {
        std::lock_guard lock(mutex_);
        // Taking the results out lets callbacks run without mutex_ held; a callback that calls
        // Request would otherwise deadlock.
        results.swap(finished_);
    }
    // Callbacks added during this pump wait for the next one.
    std::vector<std::shared_ptr<DataRequest>> late;
    late.swap(hub_->lateCallbacks);

    for (Result& result : results) {
        auto it = inFlight_.find(result.id);
        if (it == inFlight_.end()) continue;
        std::shared_ptr<DataRequest> request = std::move(it->second);
        // The entry goes before the callbacks run, since a new Request from one of them may rehash
        // the map. The local pointer keeps the request alive meanwhile.
        inFlight_.erase(it);
        if (request->cancelled_->load()) continue;
        if (!result.ok && !result.error.empty()) {
            Log::Warning("data folder " + root_ + ": cannot read \"" + request->path() +
                         "\": " + result.error);
        }
        request->text_ = std::move(result.text);
        request->succeeded_ = result.ok;
        request->done_ = true;
        request->RunCallbacks();
    }
    for (auto& request : late) {
        // Cleared first, so that a callback which adds another callback can put the request on the
        // hub again.
        request->queuedOnHub_ = false;
        request->RunCallbacks();
    }
}

size_t DataFolder::pendingRequests() const {
    // Cancelled requests stay in the map until their result is pumped, so they are left out by
    // flag.
    return static_cast<size_t>(std::count_if(inFlight_.begin(), inFlight_.end(), [](const auto& entry) {
        return !entry.second->cancelled_->load();
    }));
}

DataRequest::DataRequest(std::string path, std::weak_ptr<DataFolder::Hub> hub)
    : path_(std::move(path)), hub_(std::move(hub)) {}

std::vector<std::string> DataRequest::lines() const {
    return SplitLines(text_);
}

void DataRequest::OnComplete(std::function<void(const DataRequest&)> callback) {
    assert(callback && "DataRequest::OnComplete needs a callback");
    std::shared_ptr<DataFolder::Hub> hub = hub_.lock();
    if (!hub || cancelled_->load()) return;
    callbacks_.push_back(std::move(callback));
    // The flag puts the request on the hub once: two callbacks added after completion make one
    // entry, and one RunCallbacks runs both in order.
    if (done_ && !queuedOnHub_) {
        queuedOnHub_ = true;
        hub->lateCallbacks.push_back(shared_from_this());
    }
}

void DataRequest::Cancel() {
    cancelled_->store(true);
    callbacks_.clear();
}

void DataRequest::RunCallbacks() {
    std::vector<std::function<void(const DataRequest&)>> callbacks;
    // Swapping keeps the loop valid when a callback adds another, and frees what the callbacks
    // captured on return, even if that is this request.
    callbacks.swap(callbacks_);
    for (auto& callback : callbacks) {
        if (cancelled_->load()) return;  // a callback may cancel its own request
        callback(*this);
    }
}

}  // namespace engine
