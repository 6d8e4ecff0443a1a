// A picture fetched over HTTP: the input is the server's whole answer, as raw bytes on
// the connection (status line, headers, body, or anything else), and the fetcher must
// deliver one result: a picture, or a failure with a reason.
#include "FuzzTarget.h"
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/platform/PictureFetcher.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Accepts one connection, reads the request, writes the answer and closes.
class OneAnswer {
  public:
    // The zeroed address asks for port 0, so the kernel picks a free one and getsockname reads it
    // back for url(). The socket already listens before the thread starts, so a client that
    // connects early waits in the backlog.
    OneAnswer(const std::uint8_t* data, std::size_t size) : answer_(data, data + size) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The shutdown wakes a serve() still polling for a client, so the join need not sit out the 5
    // seconds. The listener is closed only after the join, while no thread can still use its
    // number.
    ~OneAnswer() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/p.png"; }

  private:
    void serve() {
        pollfd wait{listener_, POLLIN, 0};
        if (::poll(&wait, 1, 5000) <= 0) return;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        std::string request;
        char buffer[2048];
        // The blank line is sought in all the text so far, since its four bytes may be split over
        // two reads.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        std::size_t sent = 0;
        while (sent < answer_.size()) {
            // A send may take only part of the answer, hence the loop. MSG_NOSIGNAL turns a client
            // that hung up early into an error return; the signal would otherwise end the process.
            const ssize_t n =
                ::send(client, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::close(client);
    }

    std::basic_string<std::uint8_t> answer_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Declared first, the server is destroyed last and outlives the fetcher that talks to it.
    OneAnswer server(data, size);
    reel::VirtualClock clock;
    reel::Loop loop(clock);
    reel::FetchSettings settings;
    settings.timeoutMs = 2000;
    settings.maxBytes = 1 << 20;
    int results = 0;
    {
        reel::PictureFetcher fetcher(loop, settings);
        fetcher.fetch(server.url(), [&](const reel::FetchResult& result) {
            ++results;
            if (!result.ok && result.error.empty()) std::abort();
        });
        if (!fetcher.waitUntilIdle(std::chrono::milliseconds(10000))) std::abort();
        loop.tick();
    }
    // Counted once the fetcher is gone, so a second delivery is caught as well as a missing one.
    if (results != 1) std::abort();
    return 0;
}
