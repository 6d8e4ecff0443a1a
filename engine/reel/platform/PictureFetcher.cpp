#include "reel/platform/PictureFetcher.h"

#include "reel/core/Loop.h"
#include "reel/platform/PathGuard.h"

#include <curl/curl.h>

#include <cctype>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace reel {

namespace fs = std::filesystem;

namespace {

// How long the worker waits for network activity before it looks at its queue again,
// when nothing wakes it earlier (milliseconds).
constexpr int kPollMs = 1000;
constexpr long kMaxRedirects = 5;

bool hasSchemePrefix(std::string_view address, std::string_view scheme) {
    if (address.size() < scheme.size()) {
        return false;
    }
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) {
            return false;
        }
    }
    return true;
}

// "name:" before any '/' is a scheme (RFC 3986: a letter, then letters, digits, + - .).
bool hasAnyScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || address.find('/') < colon) {
        return false;
    }
    if (std::isalpha(static_cast<unsigned char>(address[0])) == 0) {
        return false;
    }
    for (char c : address.substr(0, colon)) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        const std::string hex(text.substr(i + 1, 2));
        if (hex.size() != 2 ||
            hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            return std::nullopt;
        }
        const char c = static_cast<char>(std::stoi(hex, nullptr, 16));
        if (c == '\0') {
            return std::nullopt;
        }
        out.push_back(c);
        i += 2;
    }
    return out;
}

}  // namespace

// State the loop thread owns; posted deliveries reach it through a weak pointer, so a
// delivery that arrives after the fetcher is gone finds nothing and does nothing.
struct PictureFetcher::Shared {
    std::map<RequestId, Callback> callbacks;
    RequestId nextId = 1;
};

struct PictureFetcher::Worker {
    struct Job {
        RequestId id;
        std::string address;
    };
    struct Transfer {
        RequestId id = 0;
        CURL* easy = nullptr;
        Bytes body;
        std::size_t cap = 0;
        bool oversize = false;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    Worker(Loop& loopRef, FetchSettings settingsIn, std::weak_ptr<Shared> sharedIn)
        : loop(loopRef), settings(std::move(settingsIn)), shared(std::move(sharedIn)) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        for (auto& [easy, transfer] : active) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        curl_multi_cleanup(multi);
        curl_global_cleanup();
    }

    void submit(RequestId id, std::string address) {
        {
            std::lock_guard lock(mutex);
            queue.push_back({id, std::move(address)});
            ++inFlight;
        }
        curl_multi_wakeup(multi);
    }

    void cancel(RequestId id) {
        {
            std::lock_guard lock(mutex);
            cancelled.insert(id);
        }
        curl_multi_wakeup(multi);
    }

    bool waitIdle(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        return idle.wait_for(lock, limit, [this] { return inFlight == 0; });
    }

    void finished() {
        std::lock_guard lock(mutex);
        --inFlight;
        if (inFlight == 0) {
            idle.notify_all();
        }
    }

    void deliver(RequestId id, FetchResult result) {
        loop.post([weak = shared, id, result = std::move(result)] {
            auto state = weak.lock();
            if (!state) {
                return;
            }
            auto it = state->callbacks.find(id);
            if (it == state->callbacks.end()) {
                return;  // cancelled
            }
            Callback callback = std::move(it->second);
            state->callbacks.erase(it);
            if (callback) {
                callback(result);
            }
        });
        finished();
    }

    static FetchResult failure(std::string reason) {
        FetchResult result;
        result.error = std::move(reason);
        return result;
    }

    FetchResult decoded(const Bytes& bytes) const {
        FetchResult result;
        std::string reason;
        if (auto image = decodePicture(bytes, &reason, settings.limits)) {
            result.ok = true;
            result.image = std::move(*image);
        } else {
            result.error = reason;
        }
        return result;
    }

    FetchResult readFile(std::string_view address) const {
        std::string pathText(address);
        if (hasSchemePrefix(address, "file://")) {
            std::string_view rest = address.substr(7);
            if (hasSchemePrefix(rest, "localhost/")) {
                rest.remove_prefix(9);
            }
            auto decodedPath = percentDecoded(rest);
            if (!decodedPath || decodedPath->empty() || decodedPath->front() != '/') {
                return failure("malformed file address");
            }
            pathText = *decodedPath;
        }
        if (settings.appFolder.empty()) {
            return failure("no application folder to read pictures from");
        }
        const fs::path path =
            fs::path(pathText).is_absolute() ? fs::path(pathText) : settings.appFolder / pathText;
        if (!liesInside(settings.appFolder, path)) {
            return failure("file outside the application folder");
        }
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            return failure("no such picture file");
        }
        const auto size = fs::file_size(path, ec);
        if (ec || size > settings.maxBytes) {
            return failure(ec ? "unreadable picture file" : "picture file too large");
        }
        std::ifstream in(path, std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad() || bytes.size() > settings.maxBytes) {
            return failure("unreadable picture file");
        }
        return decoded(bytes);
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        if (transfer->body.size() + n > transfer->cap) {
            transfer->oversize = true;
            return 0;  // aborts the transfer
        }
        transfer->body.insert(transfer->body.end(), data, data + n);
        return n;
    }

    void startTransfer(const Job& job) {
        auto transfer = std::make_unique<Transfer>();
        transfer->id = job.id;
        transfer->cap = settings.maxBytes;
        CURL* easy = curl_easy_init();
        if (easy == nullptr) {
            deliver(job.id, failure("cannot start a transfer"));
            return;
        }
        transfer->easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, job.address.c_str());
        // Redirects may only lead to other web addresses, never to files or other schemes.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings.timeoutMs);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings.timeoutMs);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(settings.maxBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "reel-picture-fetcher/1");
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            deliver(job.id, failure("cannot start a transfer"));
            return;
        }
        active.emplace(easy, std::move(transfer));
    }

    void completeTransfer(CURL* easy, CURLcode code) {
        auto it = active.find(easy);
        if (it == active.end()) {
            return;
        }
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        active.erase(it);
        curl_multi_remove_handle(multi, easy);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(easy);
        FetchResult result;
        if (transfer->oversize || code == CURLE_FILESIZE_EXCEEDED) {
            result = failure("picture larger than " + std::to_string(settings.maxBytes) + " bytes");
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            result = failure("timed out");
        } else if (code != CURLE_OK) {
            result = failure(transfer->errorText[0] != '\0' ? transfer->errorText
                                                            : curl_easy_strerror(code));
        } else if (status < 200 || status >= 300) {
            result = failure("HTTP status " + std::to_string(status));
        } else {
            result = decoded(transfer->body);
        }
        deliver(transfer->id, std::move(result));
    }

    void abortTransfer(RequestId id) {
        for (auto it = active.begin(); it != active.end(); ++it) {
            if (it->second->id == id) {
                curl_multi_remove_handle(multi, it->first);
                curl_easy_cleanup(it->first);
                active.erase(it);
                finished();
                return;
            }
        }
    }

    void run() {
        while (true) {
            std::deque<Job> jobs;
            std::set<RequestId> aborts;
            {
                std::lock_guard lock(mutex);
                if (stopping) {
                    return;
                }
                jobs.swap(queue);
                aborts.swap(cancelled);
            }
            for (Job& job : jobs) {
                if (aborts.count(job.id) != 0) {
                    aborts.erase(job.id);
                    finished();
                } else if (hasSchemePrefix(job.address, "http://") ||
                           hasSchemePrefix(job.address, "https://")) {
                    startTransfer(job);
                } else if (hasSchemePrefix(job.address, "file://") || !hasAnyScheme(job.address)) {
                    deliver(job.id, readFile(job.address));
                } else {
                    deliver(job.id, failure("unsupported address scheme"));
                }
            }
            for (RequestId id : aborts) {
                abortTransfer(id);
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    completeTransfer(message->easy_handle, message->data.result);
                }
            }
            curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        }
    }

    Loop& loop;
    const FetchSettings settings;
    std::weak_ptr<Shared> shared;
    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> active;  // worker thread only

    std::mutex mutex;
    std::condition_variable idle;
    std::deque<Job> queue;
    std::set<RequestId> cancelled;
    std::size_t inFlight = 0;
    bool stopping = false;
    std::thread thread;
};

PictureFetcher::PictureFetcher(Loop& loop, FetchSettings settings)
    : shared_(std::make_shared<Shared>()),
      worker_(std::make_unique<Worker>(loop, std::move(settings), shared_)) {}

PictureFetcher::~PictureFetcher() {
    // The worker stops first, so nothing is posted once the shared state is gone.
    worker_.reset();
    shared_.reset();
}

PictureFetcher::RequestId PictureFetcher::fetch(std::string_view address, Callback callback) {
    const RequestId id = shared_->nextId++;
    shared_->callbacks.emplace(id, std::move(callback));
    worker_->submit(id, std::string(address));
    return id;
}

void PictureFetcher::cancel(RequestId id) {
    if (shared_->callbacks.erase(id) > 0) {
        worker_->cancel(id);
    }
}

void PictureFetcher::cancelAll() {
    for (const auto& [id, callback] : shared_->callbacks) {
        worker_->cancel(id);
    }
    shared_->callbacks.clear();
}

std::size_t PictureFetcher::pendingCount() const {
    return shared_->callbacks.size();
}

bool PictureFetcher::waitUntilIdle(std::chrono::milliseconds limit) const {
    return worker_->waitIdle(limit);
}

}  // namespace reel
