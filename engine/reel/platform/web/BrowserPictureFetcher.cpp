// PictureFetcher in the browser: network addresses through the browser's fetch (no
// threads, no libcurl), files of the application package from the in-memory file system.
// Completions arrive from the browser's event loop and are handed to the game's loop, so
// callbacks run in its posted phase as on a desktop.
#include "reel/core/Loop.h"
#include "reel/platform/PathGuard.h"
#include "reel/platform/PictureFetcher.h"

#include <cctype>
#include <cstring>
#include <emscripten/fetch.h>
#include <fstream>
#include <map>

namespace reel {

namespace fs = std::filesystem;

namespace {

bool hasSchemePrefix(std::string_view address, std::string_view scheme) {
    if (address.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    }
    return true;
}

// "name:" before any '/' is a scheme.
bool hasAnyScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || address.find('/') < colon) return false;
    return std::isalpha(static_cast<unsigned char>(address[0])) != 0;
}

FetchResult failure(std::string reason) {
    FetchResult result;
    result.error = std::move(reason);
    return result;
}

FetchResult decoded(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits) {
    FetchResult result;
    std::string reason;
    if (auto image = decodePicture({data, size}, &reason, limits)) {
        result.ok = true;
        result.image = std::move(*image);
    } else {
        result.error = reason;
    }
    return result;
}

}  // namespace

struct PictureFetcher::Shared {
    std::map<RequestId, Callback> callbacks;
    RequestId nextId = 1;
};

struct PictureFetcher::Worker {
    struct Request {
        std::weak_ptr<Worker*> owner;
        RequestId id = 0;
    };

    Worker(Loop& loopRef, FetchSettings settingsIn, std::weak_ptr<Shared> sharedIn)
        : loop(loopRef),
          settings(std::move(settingsIn)),
          shared(std::move(sharedIn)),
          self(std::make_shared<Worker*>(this)) {}

    ~Worker() {
        *self = nullptr;
        for (auto& [id, fetch] : running) emscripten_fetch_close(fetch);
    }

    void deliver(RequestId id, FetchResult result) {
        loop.post([weak = shared, id, result = std::move(result)] {
            auto state = weak.lock();
            if (!state) return;
            auto it = state->callbacks.find(id);
            if (it == state->callbacks.end()) return;  // cancelled
            Callback callback = std::move(it->second);
            state->callbacks.erase(it);
            if (callback) callback(result);
        });
    }

    FetchResult readFile(std::string_view address) const {
        std::string pathText(address);
        if (hasSchemePrefix(address, "file://")) {
            pathText = std::string(address.substr(7));
            if (pathText.empty() || pathText.front() != '/')
                return failure("malformed file address");
        }
        if (settings.appFolder.empty())
            return failure("no application folder to read pictures from");
        const fs::path path =
            fs::path(pathText).is_absolute() ? fs::path(pathText) : settings.appFolder / pathText;
        if (!liesInside(settings.appFolder, path))
            return failure("file outside the application folder");
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return failure("no such picture file");
        const auto size = fs::file_size(path, ec);
        if (ec || size > settings.maxBytes) {
            return failure(ec ? "unreadable picture file" : "picture file too large");
        }
        std::ifstream in(path, std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return failure("unreadable picture file");
        return decoded(bytes.data(), bytes.size(), settings.limits);
    }

    void start(RequestId id, const std::string& address) {
        if (hasSchemePrefix(address, "http://") || hasSchemePrefix(address, "https://")) {
            emscripten_fetch_attr_t attr;
            emscripten_fetch_attr_init(&attr);
            std::strcpy(attr.requestMethod, "GET");
            attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
            attr.timeoutMSecs = static_cast<unsigned long>(std::max(0L, settings.timeoutMs));
            attr.userData = new Request{self, id};
            attr.onsuccess = &Worker::completed;
            attr.onerror = &Worker::completed;
            if (emscripten_fetch_t* fetch = emscripten_fetch(&attr, address.c_str())) {
                running[id] = fetch;
            }
        } else if (hasSchemePrefix(address, "file://") || !hasAnyScheme(address)) {
            deliver(id, readFile(address));
        } else {
            deliver(id, failure("unsupported address scheme"));
        }
    }

    static void completed(emscripten_fetch_t* fetch) {
        std::unique_ptr<Request> request(static_cast<Request*>(fetch->userData));
        auto owner = request->owner.lock();
        Worker* worker = owner ? *owner : nullptr;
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
            result = decoded(reinterpret_cast<const std::uint8_t*>(fetch->data),
                             static_cast<std::size_t>(fetch->numBytes), worker->settings.limits);
        }
        emscripten_fetch_close(fetch);
        worker->deliver(request->id, std::move(result));
    }

    void cancel(RequestId id) {
        if (auto it = running.find(id); it != running.end()) {
            // Closing a running fetch aborts it; its completion never comes.
            delete static_cast<Request*>(it->second->userData);
            emscripten_fetch_close(it->second);
            running.erase(it);
        }
    }

    Loop& loop;
    const FetchSettings settings;
    std::weak_ptr<Shared> shared;
    std::shared_ptr<Worker*> self;
    std::map<RequestId, emscripten_fetch_t*> running;
};

PictureFetcher::PictureFetcher(Loop& loop, FetchSettings settings)
    : shared_(std::make_shared<Shared>()),
      worker_(std::make_unique<Worker>(loop, std::move(settings), shared_)) {}

PictureFetcher::~PictureFetcher() {
    worker_.reset();
    shared_.reset();
}

PictureFetcher::RequestId PictureFetcher::fetch(std::string_view address, Callback callback) {
    const RequestId id = shared_->nextId++;
    shared_->callbacks.emplace(id, std::move(callback));
    worker_->start(id, std::string(address));
    return id;
}

void PictureFetcher::cancel(RequestId id) {
    if (shared_->callbacks.erase(id) > 0) worker_->cancel(id);
}

void PictureFetcher::cancelAll() {
    for (const auto& [id, callback] : shared_->callbacks) worker_->cancel(id);
    shared_->callbacks.clear();
}

std::size_t PictureFetcher::pendingCount() const {
    return shared_->callbacks.size();
}

// The page cannot block: idle means nothing is in flight right now.
bool PictureFetcher::waitUntilIdle(std::chrono::milliseconds) const {
    return worker_->running.empty();
}

}  // namespace reel
