#pragma once

#include "reel/core/Image.h"
#include "reel/platform/ImageCodec.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace reel {

class Loop;

struct FetchSettings {
    // Files may be fetched only from inside this folder (the application's own files).
    std::filesystem::path appFolder;
    long timeoutMs = 15000;                               // whole request, connection included
    std::size_t maxBytes = std::size_t{8} * 1024 * 1024;  // body size cap
    DecodeLimits limits;
};

struct FetchResult {
    bool ok = false;
    Image image;
    std::string error;  // why it failed, for the log
};

// Fetches a picture from an http(s) address (libcurl) or a file inside the application's
// folder, on a worker thread, and delivers the decoded picture on the loop (Loop::post),
// so callbacks run on the loop's thread. Any failure (network, status, size, format) is
// a failed fetch. Cancelling, or destroying the fetcher, while requests run is safe: no
// callback runs afterwards. Every member is called from the loop's thread.
class PictureFetcher {
  public:
    using RequestId = std::uint64_t;
    using Callback = std::function<void(const FetchResult&)>;

    PictureFetcher(Loop& loop, FetchSettings settings);
    ~PictureFetcher();
    PictureFetcher(const PictureFetcher&) = delete;
    PictureFetcher& operator=(const PictureFetcher&) = delete;

    // Addresses: "http://...", "https://...", "file:///abs/path", or a path (relative to
    // the application folder, or absolute inside it). Never calls back before returning.
    RequestId fetch(std::string_view address, Callback callback);
    void cancel(RequestId id);
    void cancelAll();

    // Requests whose callback has not run yet (nor been cancelled).
    std::size_t pendingCount() const;
    // Blocks until the worker has handed every started request to the loop (or the
    // limit passes); true when idle. For headless runs and tests, which then tick.
    bool waitUntilIdle(std::chrono::milliseconds limit) const;

    // The parts a backend fills in (PictureFetcherFront.h); nothing for callers.
    struct Shared;
    struct Worker;

  private:
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace reel
