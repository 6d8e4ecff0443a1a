// PictureFetcher in the browser: network addresses through the browser's fetch (no
// threads, no libcurl), files of the application package from the in-memory file system.
// Completions arrive from the browser's event loop and are handed to the game's loop, so
// callbacks run in its posted phase as on a desktop.
#include "reel/core/Loop.h"
#include "reel/platform/PictureFetcherFront.h"

#include <algorithm>
#include <cstring>
#include <emscripten/fetch.h>
#include <map>
#include <memory>
#include <string>

namespace reel {

namespace {

using picture_fetch::failure;

// Requests go through the browser's fetch; files come from the in-memory file system.
struct BrowserWorker final : PictureFetcher::Worker {
    using RequestId = PictureFetcher::RequestId;
    using Shared = PictureFetcher::Shared;

    struct Request {
        std::weak_ptr<BrowserWorker*> owner;
        RequestId id = 0;
    };

    BrowserWorker(Loop& loopRef, FetchSettings settingsIn, std::weak_ptr<Shared> sharedIn)
        : loop(loopRef),
          settings(std::move(settingsIn)),
          shared(std::move(sharedIn)),
          self(std::make_shared<BrowserWorker*>(this)) {}

    ~BrowserWorker() override {
        *self = nullptr;
        for (auto& [id, fetch] : running) emscripten_fetch_close(fetch);
    }

    void deliver(RequestId id, FetchResult result) {
        picture_fetch::deliver(loop, shared, id, std::move(result));
    }

    void start(RequestId id, std::string address) override {
        const picture_fetch::Route route = picture_fetch::routeOf(address);
        if (route == picture_fetch::Route::Network) {
            emscripten_fetch_attr_t attr;
            emscripten_fetch_attr_init(&attr);
            std::strcpy(attr.requestMethod, "GET");
            attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
            attr.timeoutMSecs = static_cast<unsigned long>(std::max(0L, settings.timeoutMs));
            attr.userData = new Request{self, id};
            attr.onsuccess = &BrowserWorker::completed;
            attr.onerror = &BrowserWorker::completed;
            if (emscripten_fetch_t* fetch = emscripten_fetch(&attr, address.c_str())) {
                running[id] = fetch;
            }
        } else if (route == picture_fetch::Route::File) {
            deliver(id, picture_fetch::readFile(address, settings));
        } else {
            deliver(id, failure("unsupported address scheme"));
        }
    }

    static void completed(emscripten_fetch_t* fetch) {
        std::unique_ptr<Request> request(static_cast<Request*>(fetch->userData));
        auto owner = request->owner.lock();
        BrowserWorker* worker = owner ? *owner : nullptr;
        if (!worker) {
            emscripten_fetch_close(fetch);
            return;
        }
        worker->running.erase(request->id);
        FetchResult result;
        if (fetch->status == 0) {
            result = failure("the browser could not fetch it (network, timeout or refused)");
        } else if (fetch->status < 200 || fetch->status >= 300) {
            result = failure("HTTP status " + std::to_string(fetch->status));
        } else if (fetch->numBytes > worker->settings.maxBytes) {
            result = failure("picture larger than " + std::to_string(worker->settings.maxBytes) +
                             " bytes");
        } else {
            result = picture_fetch::decoded(reinterpret_cast<const std::uint8_t*>(fetch->data),
                                            static_cast<std::size_t>(fetch->numBytes),
                                            worker->settings.limits);
        }
        emscripten_fetch_close(fetch);
        worker->deliver(request->id, std::move(result));
    }

    void cancel(RequestId id) override {
        if (auto it = running.find(id); it != running.end()) {
            // Closing a running fetch aborts it; its completion never comes.
            delete static_cast<Request*>(it->second->userData);
            emscripten_fetch_close(it->second);
            running.erase(it);
        }
    }

    // The page cannot block: idle means nothing is in flight right now.
    bool waitIdle(std::chrono::milliseconds) override { return running.empty(); }

    Loop& loop;
    const FetchSettings settings;
    std::weak_ptr<Shared> shared;
    std::shared_ptr<BrowserWorker*> self;
    std::map<RequestId, emscripten_fetch_t*> running;
};

}  // namespace

std::unique_ptr<PictureFetcher::Worker> makePictureWorker(
    Loop& loop, FetchSettings settings, std::weak_ptr<PictureFetcher::Shared> shared) {
    return std::make_unique<BrowserWorker>(loop, std::move(settings), std::move(shared));
}

}  // namespace reel
