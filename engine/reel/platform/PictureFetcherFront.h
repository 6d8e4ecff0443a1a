#pragma once

// What the picture fetcher's backends share (the libcurl one here, the browser's in
// web/): the fetcher's own members, the routing of an address, the reading of a file of
// the application and the hand-over of a result to its callback on the loop. A backend
// defines only its worker, through makePictureWorker.
#include "reel/platform/PictureFetcher.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace reel {

// State the loop thread owns; posted deliveries reach it through a weak pointer, so a
// delivery that arrives after the fetcher is gone finds nothing and does nothing.
struct PictureFetcher::Shared {
    std::map<RequestId, Callback> callbacks;
    RequestId nextId = 1;
};

// A backend's side of the fetcher: it starts and cancels requests and hands each result
// to picture_fetch::deliver.
struct PictureFetcher::Worker {
    virtual ~Worker() = default;
    virtual void start(RequestId id, std::string address) = 0;
    // The request's result is not delivered; its callback is already forgotten.
    virtual void cancel(RequestId id) = 0;
    virtual bool waitIdle(std::chrono::milliseconds limit) = 0;
};

// Defined by the backend linked in.
std::unique_ptr<PictureFetcher::Worker> makePictureWorker(
    Loop& loop, FetchSettings settings, std::weak_ptr<PictureFetcher::Shared> shared);

namespace picture_fetch {

enum class Route { Network, File, Unsupported };

// http(s) goes to the network; "file://" and plain paths to the application's files.
Route routeOf(std::string_view address);
FetchResult failure(std::string reason);
FetchResult decoded(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits);
// A picture file inside the application folder, by "file://" address or path.
FetchResult readFile(std::string_view address, const FetchSettings& settings);
// Runs the request's callback with `result` on the loop, unless it was cancelled or the
// fetcher is gone by then.
void deliver(Loop& loop, std::weak_ptr<PictureFetcher::Shared> shared, PictureFetcher::RequestId id,
             FetchResult result);

}  // namespace picture_fetch
}  // namespace reel
