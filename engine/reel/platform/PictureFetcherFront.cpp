/*
 * Holds the parts of fetching that don't depend on how the network is reached. A fetch stores its
 * callback under a new id and passes the address to the worker, which uses routeOf and readFile to
 * serve it. The result returns through deliver, which looks the id up again on the loop. Presence
 * in the callbacks map alone decides whether a request still wants its result, so cancelling means
 * erasing the entry.
 */
#include "reel/platform/PictureFetcherFront.h"

#include "reel/core/Loop.h"
#include "reel/platform/PathGuard.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

namespace reel {

namespace fs = std::filesystem;

namespace {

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
    // "data:x" goes on to the checks below, while "pics/a:b.png" has its slash first and counts as
    // a path.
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

// Turns "%20" into a space; "a%2" and "%zz" give nullopt.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // At the end of the text this yields a short or empty string, not an exception. The digits
        // are checked before stoi, which would accept a sign or throw.
        const std::string hex(text.substr(i + 1, 2));
        if (hex.size() != 2 ||
            hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            return std::nullopt;
        }
        const char c = static_cast<char>(std::stoi(hex, nullptr, 16));
        // A NUL would cut the path short in system calls.
        if (c == '\0') {
            return std::nullopt;
        }
        out.push_back(c);
        i += 2;
    }
    return out;
}

}  // namespace

namespace picture_fetch {

// The known prefixes are tested before the general scheme check, which would match them too.
// "file:/a.png" lacks the second slash, so it is a scheme without a known prefix and is
// unsupported.
Route routeOf(std::string_view address) {
    if (hasSchemePrefix(address, "http://") || hasSchemePrefix(address, "https://"))
        return Route::Network;
    if (hasSchemePrefix(address, "file://") || !hasAnyScheme(address)) return Route::File;
    return Route::Unsupported;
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

FetchResult readFile(std::string_view address, const FetchSettings& settings) {
    std::string pathText(address);
    if (hasSchemePrefix(address, "file://")) {
        std::string_view rest = address.substr(7);
        if (hasSchemePrefix(rest, "localhost/")) {
            // Drops "localhost" but keeps the slash that makes the path absolute.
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
    // Checked on the combined path, so relative and absolute addresses meet the same test.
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
    // The size is compared again because the file may have grown since file_size looked at it.
    if (in.bad() || bytes.size() > settings.maxBytes) {
        return failure("unreadable picture file");
    }
    return decoded(bytes.data(), bytes.size(), settings.limits);
}

// Called on the worker's side; the posted function is what touches the callbacks, so the map stays
// with the loop's thread and needs no lock.
void deliver(Loop& loop, std::weak_ptr<PictureFetcher::Shared> shared, PictureFetcher::RequestId id,
             FetchResult result) {
    loop.post([weak = std::move(shared), id, result = std::move(result)] {
        auto state = weak.lock();
        if (!state) return;
        auto it = state->callbacks.find(id);
        if (it == state->callbacks.end()) return;  // cancelled
        // The entry is gone before the call, so the callback may start or cancel requests without
        // disturbing this iterator, and its own request no longer counts as pending. The local
        // state pointer keeps the map alive even if the callback destroys the fetcher.
        PictureFetcher::Callback callback = std::move(it->second);
        state->callbacks.erase(it);
        if (callback) callback(result);
    });
}

}  // namespace picture_fetch

// shared_ is declared before worker_, so it exists when the worker receives its weak pointer.
PictureFetcher::PictureFetcher(Loop& loop, FetchSettings settings)
    : shared_(std::make_shared<Shared>()),
      worker_(makePictureWorker(loop, std::move(settings), shared_)) {}

PictureFetcher::~PictureFetcher() {
    // The worker stops first, so nothing is posted once the shared state is gone.
    worker_.reset();
    shared_.reset();
}

// Ids start at 1 and rise by one, so 0 is free to mean no request.
PictureFetcher::RequestId PictureFetcher::fetch(std::string_view address, Callback callback) {
    const RequestId id = shared_->nextId++;
    shared_->callbacks.emplace(id, std::move(callback));
    worker_->start(id, std::string(address));
    return id;
}

// A finished or already cancelled id erases nothing, and the worker isn't troubled with it.
void PictureFetcher::cancel(RequestId id) {
    if (shared_->callbacks.erase(id) > 0) worker_->cancel(id);
}

void PictureFetcher::cancelAll() {
    for (const auto& [id, callback] : shared_->callbacks) worker_->cancel(id);
    shared_->callbacks.clear();
}

// Includes results that are posted but not yet run, which the worker no longer counts.
std::size_t PictureFetcher::pendingCount() const {
    return shared_->callbacks.size();
}

bool PictureFetcher::waitUntilIdle(std::chrono::milliseconds limit) const {
    return worker_->waitIdle(limit);
}

}  // namespace reel
