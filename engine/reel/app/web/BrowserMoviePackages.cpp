/*
 * Downloads the packages a movie needs and unpacks them into the app directory, guided by a JSON
 * list read once at construction. A request queues one shared waiter on each package not yet
 * unpacked and starts those that are idle, so a package has one download at a time however many
 * callers want it. The fetch handler unpacks the data and passes the outcome to `finished`, which
 * counts the waiters down and answers those that reach zero.
 */
#include "reel/app/web/BrowserMoviePackages.h"

#include "reel/platform/FilePackage.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <emscripten/fetch.h>
#include <exception>
#include <fstream>
#include <sstream>
#include <string_view>

namespace reel {

namespace {

// A level's package on a slow phone link takes seconds; a fetch that has not finished
// in this long is given up, so the level's failure picture shows rather than its
// loading screen for ever.
constexpr unsigned long kFetchTimeoutMs = 90000;

// Travels through the C fetch API as user data. The weak pointer leads to a cell holding the
// owner's address, so a handler can tell that the owner is gone without touching it.
struct FetchTag {
    std::weak_ptr<BrowserMoviePackages*> owner;
    std::string package;
};

}  // namespace

// One caller's wait for the packages of a movie.
struct BrowserMoviePackages::Waiter {
    Ready ready;
    // Counts queue entries still open, so a name listed twice for a movie is counted twice and
    // also taken off twice.
    int missing = 0;
    std::string error;
};

struct BrowserMoviePackages::Package {
    // Idle means never asked for or failed last time; either way the next request starts a
    // download.
    enum class State { Idle, Fetching, Unpacked } state = State::Idle;
    std::vector<std::shared_ptr<Waiter>> waiters;
    emscripten_fetch_t* running = nullptr;
};

BrowserMoviePackages::BrowserMoviePackages(const std::filesystem::path& list,
                                           std::filesystem::path appDir, std::string baseUrl,
                                           Log log)
    : appDir_(std::move(appDir)),
      baseUrl_(std::move(baseUrl)),
      log_(std::move(log)),
      self_(std::make_shared<BrowserMoviePackages*>(this)) {
    std::ifstream in(list);
    if (!in) return;  // one package holds everything
    std::ostringstream text;
    text << in.rdbuf();
    // Exceptions are off: bad JSON comes back as a discarded value, tested below.
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("movies") || !j["movies"].is_object()) {
        if (log_)
            log_("the list of level packages " + list.string() + " is damaged; none is fetched");
        return;
    }
    for (const auto& [movie, names] : j["movies"].items()) {
        // A movie skipped here stays unknown, and `fetch` reports it ready at once.
        if (!names.is_array()) continue;
        std::vector<std::string> packages;
        for (const auto& name : names) {
            // Plain file names beside the page: the list cannot send a fetch elsewhere.
            if (!name.is_string()) continue;
            const std::string file = name.get<std::string>();
            if (file.empty() || file.find_first_of("/\\:?#%") != std::string::npos ||
                file.front() == '.')
                continue;
            packages.push_back(file);
            // Movies may share a package; the entry made first is kept.
            packages_.try_emplace(file, std::make_unique<Package>());
        }
        movies_[movie] = std::move(packages);
    }
}

// The cell is nulled before the downloads are closed, so a handler that runs from then on finds no
// owner and leaves the members alone.
BrowserMoviePackages::~BrowserMoviePackages() {
    *self_ = nullptr;
    for (auto& [name, package] : packages_)
        if (package->running) emscripten_fetch_close(package->running);
}

void BrowserMoviePackages::fetch(const std::string& movie, Ready ready) {
    auto found = movies_.find(movie);
    auto waiter = std::make_shared<Waiter>();
    waiter->ready = std::move(ready);
    if (found != movies_.end()) {
        for (const std::string& name : found->second) {
            Package& package = *packages_.at(name);
            if (package.state == Package::State::Unpacked) continue;
            // Counted and queued before the start, so the waiter is in place whenever the result
            // arrives. With one package unpacked and one already fetching, `missing` ends at 1 and
            // no new download begins.
            ++waiter->missing;
            package.waiters.push_back(waiter);
            if (package.state == Package::State::Idle) start(name);
        }
    }
    // Nothing to wait for: the caller is answered before `fetch` returns, with an empty error.
    if (waiter->missing == 0 && waiter->ready) waiter->ready({});
}

void BrowserMoviePackages::prefetch(const std::string& movie) {
    fetch(movie, {});
}

void BrowserMoviePackages::start(const std::string& name) {
    Package& package = *packages_.at(name);
    package.state = Package::State::Fetching;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = kFetchTimeoutMs;
    // The handler takes ownership of this tag and deletes it.
    attr.userData = new FetchTag{self_, name};
    attr.onsuccess = attr.onerror = [](emscripten_fetch_t* fetch) {
        std::unique_ptr<FetchTag> tag(static_cast<FetchTag*>(fetch->userData));
        const auto owner = tag->owner.lock();
        BrowserMoviePackages* self = owner ? *owner : nullptr;
        if (!self) {
            emscripten_fetch_close(fetch);
            return;
        }
        // Cleared before the close below, so the destructor cannot close the same fetch again.
        self->packages_.at(tag->package)->running = nullptr;
        std::string error;
        if (fetch->status == 0) {
            error = "the browser could not fetch it (offline, timed out or refused)";
        } else if (fetch->status != 200) {
            error = "HTTP status " + std::to_string(fetch->status);
        } else {
            // An unpacking failure becomes an error text like a failed download, and no
            // std::exception escapes into the C caller.
            try {
                file_package::unpack(
                    std::string_view(fetch->data, static_cast<std::size_t>(fetch->numBytes)),
                    self->appDir_);
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        // Closing frees the downloaded bytes, so it has to follow the unpacking that reads them.
        emscripten_fetch_close(fetch);
        self->finished(tag->package, error);
    };
    const std::string url = baseUrl_ + name;
    package.running = emscripten_fetch(&attr, url.c_str());
}

void BrowserMoviePackages::finished(const std::string& name, const std::string& error) {
    Package& package = *packages_.at(name);
    package.state = error.empty() ? Package::State::Unpacked : Package::State::Idle;
    if (!error.empty() && log_) log_("the package " + name + " did not come: " + error);
    // The list is moved out first because a callback may call `fetch` again and queue a new waiter
    // on this same package.
    std::vector<std::shared_ptr<Waiter>> waiters = std::move(package.waiters);
    package.waiters.clear();
    for (const auto& waiter : waiters) {
        // The first error is kept: with two packages, if one fails and the other then arrives,
        // `missing` goes 2, 1, 0 and the caller gets the failure.
        if (!error.empty() && waiter->error.empty()) waiter->error = name + ": " + error;
        // Answered once, when the last of its packages is in or has failed.
        if (--waiter->missing == 0 && waiter->ready) waiter->ready(waiter->error);
    }
}

}  // namespace reel
