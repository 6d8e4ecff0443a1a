/*
 * Runs picture requests on one worker thread that drives a libcurl multi handle. The loop's thread
 * only adds ids to queue or cancelled under the mutex and wakes the poll. The worker takes both
 * lists together, starts transfers or reads files, drops cancelled requests, lets libcurl progress
 * and turns finished transfers into results. Results are posted to the loop, and inFlight drops
 * once a request is posted or abandoned, which is what waitIdle watches.
 */
#include "reel/platform/PictureFetcher.h"

#include "reel/core/Loop.h"
#include "reel/platform/PictureFetcherFront.h"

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

namespace {

using picture_fetch::failure;

// How long the worker waits for network activity before it looks at its queue again,
// when nothing wakes it earlier (milliseconds).
constexpr int kPollMs = 1000;
// A sixth redirect in a row fails the transfer, and libcurl's message becomes the reason.
constexpr long kMaxRedirects = 5;

// Requests run on a thread of their own, in one libcurl multi handle; files are read
// there too.
struct CurlWorker final : PictureFetcher::Worker {
    using RequestId = PictureFetcher::RequestId;
    using Shared = PictureFetcher::Shared;

    struct Job {
        RequestId id;
        std::string address;
    };
    // One running download. libcurl keeps raw pointers to this object and to errorText, so it
    // lives on the heap and its address stays the same when the owning pointer moves.
    struct Transfer {
        RequestId id = 0;
        CURL* easy = nullptr;
        Bytes body;
        std::size_t cap = 0;
        bool oversize = false;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    // The thread starts last because run uses multi as soon as it begins.
    CurlWorker(Loop& loopRef, FetchSettings settingsIn, std::weak_ptr<Shared> sharedIn)
        : loop(loopRef), settings(std::move(settingsIn)), shared(std::move(sharedIn)) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }

    // The order matters: stop the thread, then touch active and multi, which need no lock once it
    // has joined. Easy handles leave the multi handle before that is cleaned up. Requests still
    // queued or running end without a result.
    ~CurlWorker() override {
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

    // The count rises under the same lock as the push, so waitIdle can't see zero while a job sits
    // in the queue.
    void start(RequestId id, std::string address) override {
        {
            std::lock_guard lock(mutex);
            queue.push_back({id, std::move(address)});
            ++inFlight;
        }
        // libcurl allows this call from another thread. A wakeup sent while the worker isn't
        // polling makes its next poll return at once, so the job isn't left waiting.
        curl_multi_wakeup(multi);
    }

    void cancel(RequestId id) override {
        {
            std::lock_guard lock(mutex);
            cancelled.insert(id);
        }
        curl_multi_wakeup(multi);
    }

    // The predicate is checked before waiting, so an idle worker answers true at once. A cancelled
    // request still counts until the worker has processed the cancellation.
    bool waitIdle(std::chrono::milliseconds limit) override {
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

    // Posts before counting down: when waitIdle reports idle, the results are already with the
    // loop and its next tick can run them.
    void deliver(RequestId id, FetchResult result) {
        picture_fetch::deliver(loop, shared, id, std::move(result));
        finished();
    }

    // Called by libcurl for each piece of the body. With a cap of 100 and 90 bytes held, a piece
    // of 10 fits, while one of 11 is refused whole. A return value other than n ends the transfer
    // as a write error, so oversize records the real cause for completeTransfer.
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
        // Keeps libcurl from using signals for its timeouts, which doesn't work well in a program
        // with several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Refuses early when the server announces too large a body; onBody enforces the same cap
        // on bodies of unannounced length.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(settings.maxBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlWorker::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "reel-picture-fetcher/1");
        // On failure the handle never joined the multi handle, so it is only cleaned up, and the
        // request still gets its one result.
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            deliver(job.id, failure("cannot start a transfer"));
            return;
        }
        active.emplace(easy, std::move(transfer));
    }

    // Ends one transfer: takes it out of active, frees its handle, then picks the result from the
    // most specific cause to the most general.
    void completeTransfer(CURL* easy, CURLcode code) {
        auto it = active.find(easy);
        if (it == active.end()) {
            return;
        }
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        active.erase(it);
        curl_multi_remove_handle(multi, easy);
        long status = 0;
        // The status has to be read before the cleanup below frees the handle.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(easy);
        FetchResult result;
        // Tested first, since a transfer stopped by onBody arrives here as a plain write error.
        if (transfer->oversize || code == CURLE_FILESIZE_EXCEEDED) {
            result = failure("picture larger than " + std::to_string(settings.maxBytes) + " bytes");
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            result = failure("timed out");
        } else if (code != CURLE_OK) {
            // libcurl may leave the buffer empty, in which case the general text for the code is
            // used.
            result = failure(transfer->errorText[0] != '\0' ? transfer->errorText
                                                            : curl_easy_strerror(code));
        } else if (status < 200 || status >= 300) {
            result = failure("HTTP status " + std::to_string(status));
        } else {
            // Decoding happens here on the worker, so a large picture doesn't hold up the loop.
            result = picture_fetch::decoded(transfer->body.data(), transfer->body.size(),
                                            settings.limits);
        }
        deliver(transfer->id, std::move(result));
    }

    // active is keyed by handle, hence the search by id. An id that isn't found had already
    // finished and been counted down, so inFlight must not drop again.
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
                // Checked before the lists are taken, so jobs still queued at shutdown never
                // start.
                if (stopping) {
                    return;
                }
                // Both lists are taken under one lock. As a job is queued before it can be
                // cancelled, a cancellation is never seen ahead of its job.
                jobs.swap(queue);
                aborts.swap(cancelled);
            }
            for (Job& job : jobs) {
                // Cancelled before it began: only the count needs settling. The ids left in aborts
                // belong to running or already finished requests.
                if (aborts.count(job.id) != 0) {
                    aborts.erase(job.id);
                    finished();
                } else {
                    switch (picture_fetch::routeOf(job.address)) {
                        case picture_fetch::Route::Network:
                            startTransfer(job);
                            break;
                        case picture_fetch::Route::File:
                            // Read in place, so network transfers make no progress until the file
                            // is done.
                            deliver(job.id, picture_fetch::readFile(job.address, settings));
                            break;
                        case picture_fetch::Route::Unsupported:
                            deliver(job.id, failure("unsupported address scheme"));
                            break;
                    }
                }
            }
            for (RequestId id : aborts) {
                abortTransfer(id);
            }
            int running = 0;
            // Doesn't block; it also sets newly added handles going.
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    // The code is passed by value because libcurl's message is no longer valid
                    // once completeTransfer removes the handle.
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

    // Guards queue, cancelled, inFlight and stopping, which both threads use.
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<Job> queue;
    std::set<RequestId> cancelled;
    std::size_t inFlight = 0;
    bool stopping = false;
    std::thread thread;
};

}  // namespace

std::unique_ptr<PictureFetcher::Worker> makePictureWorker(
    Loop& loop, FetchSettings settings, std::weak_ptr<PictureFetcher::Shared> shared) {
    return std::make_unique<CurlWorker>(loop, std::move(settings), std::move(shared));
}

}  // namespace reel
