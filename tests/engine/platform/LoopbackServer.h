/*
 * Gives the fetch tests a real HTTP peer without leaving the machine. The constructor opens the
 * listening socket before it starts the thread, and that thread waits in poll for either a
 * connection or a byte on the wake pipe, answering connections one after another. The destructor
 * writes that byte, joins the thread and only then closes the sockets. The routes are not changed
 * after construction, and the request count is atomic because the test reads it while the thread
 * runs.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A tiny HTTP/1.1 server on 127.0.0.1 (a free port) answering fixed routes from its own
// thread. A stalled route reads the request and never answers, until the server stops.
class LoopbackServer {
  public:
    struct Route {
        int status = 200;
        std::string body;
        // The connection is kept open without a byte sent, so the client sees silence and not a
        // closed connection.
        bool stall = false;
        bool sendLength = true;  // false: the body ends when the connection closes
    };

    explicit LoopbackServer(std::map<std::string, Route> routes) : routes_(std::move(routes)) {
        // The port in the address stays 0, which asks the system to pick a free one. getsockname
        // then reads back the number that url() needs.
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        if (::pipe(wake_) != 0) {
            wake_[0] = wake_[1] = -1;
        }
        // Started last, when the socket is already listening and the pipe exists. A client may
        // connect as soon as the constructor returns, because the system queues connections until
        // the thread accepts them.
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackServer() {
        const char byte = 'x';
        [[maybe_unused]] auto n = ::write(wake_[1], &byte, 1);
        // The join must come before the closing: the thread uses the listener and the pipe, and it
        // also fills stalled_, which has no lock.
        thread_.join();
        for (int fd : stalled_) {
            ::close(fd);
        }
        ::close(listener_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }

    // The path needs its leading slash, as the routes are looked up with it.
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Counts each request whose header arrived in full, including unknown paths and stalled
    // routes.
    int requests() const { return requests_; }

    // A loopback port on which nothing listens: bound, then closed.
    static int closedPort() {
        // Binding to port 0 and asking for the number yields a port that was free a moment ago.
        // Since listen is not called and the socket is closed again, a connection to it is
        // refused.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(fd);
        return ntohs(address.sin_port);
    }

  private:
    void serve() {
        while (true) {
            pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                // A signal can interrupt poll, so a failure simply leads to another wait.
                continue;
            }
            // The wake pipe is looked at before the listener, so a stop wins over a connection
            // that is waiting at the same time.
            if ((fds[1].revents & POLLIN) != 0) {
                return;
            }
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                answer(client);
            }
        }
    }

    void answer(int client) {
        std::string request;
        char buffer[4096];
        // A request may arrive in pieces, so reading goes on until the blank line that ends the
        // HTTP header. A request body is not waited for.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(client);
                return;
            }
            request.append(buffer, static_cast<std::size_t>(n));
        }
        ++requests_;
        // The path lies between the first two spaces. In "GET /icon.png HTTP/1.1" the spaces are
        // at 3 and 13, so start is 4 and the length 9.
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        auto it = routes_.find(path);
        const Route route = it == routes_.end() ? Route{404, "not found"} : it->second;
        if (route.stall) {
            // The socket is handed to stalled_ and stays open until the destructor closes it.
            stalled_.push_back(client);
            return;
        }
        std::string response = "HTTP/1.1 " + std::to_string(route.status) + " Whatever\r\n";
        if (route.sendLength) {
            response += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
        }
        // Without a length header the closing of the connection marks the end of the body, so the
        // client cannot know the size beforehand.
        response += "Connection: close\r\n\r\n" + route.body;
        std::size_t done = 0;
        while (done < response.size()) {
            // send may take only part of the data, hence the running offset. MSG_NOSIGNAL turns a
            // client that has hung up into an error return, where SIGPIPE would end the whole test
            // program.
            const ssize_t n =
                ::send(client, response.data() + done, response.size() - done, MSG_NOSIGNAL);
            if (n <= 0) {
                break;  // the client gave up (size cap): fine
            }
            done += static_cast<std::size_t>(n);
        }
        ::close(client);
    }

    std::map<std::string, Route> routes_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::vector<int> stalled_;
    std::thread thread_;
};
