/*
 * Runs the canned server on plain POSIX sockets. The constructor binds, listens and starts the
 * accept thread, which hands each accepted socket to a new worker. The worker reads one request
 * head, picks its response and writes it in the way the mode asks. mutex_ guards routes_, hits_
 * and workers_; stop_ is atomic, and the deadline is set before a thread can read it. Socket polls
 * time out after 20 ms, so both loops soon notice a stop.
 */
#include "test_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace net_test {

namespace {

// send may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns a write to a client
// that has gone into an error return; without it SIGPIPE would end the whole test process.
bool send_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

TestHttpServer::TestHttpServer(std::chrono::seconds lifetime)
    : deadline_(std::chrono::steady_clock::now() + lifetime) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname reads back for url().
    addr.sin_port = 0;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_fd_, 16) != 0)
        throw std::runtime_error(std::string("bind/listen failed: ") + std::strerror(errno));
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because accept_loop uses the listening socket at once.
    acceptor_ = std::thread([this] { accept_loop(); });
}

TestHttpServer::~TestHttpServer() {
    stop();
}

void TestHttpServer::stop() {
    // The acceptor is joined first, so no worker can be added after the swap below. The workers
    // are joined outside the lock, since serve takes mutex_ itself and would deadlock against a
    // held one. A second call finds nothing left to join or close, so the destructor may follow an
    // explicit stop.
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& w : workers) w.join();
    if (listen_fd_ >= 0) ::close(listen_fd_);
    listen_fd_ = -1;
}

bool TestHttpServer::stopping() const {
    return stop_ || std::chrono::steady_clock::now() > deadline_;
}

void TestHttpServer::route(const std::string& path, Response response) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
}

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int TestHttpServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

int TestHttpServer::total_hits() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& [path, count] : hits_) n += count;
    return n;
}

void TestHttpServer::accept_loop() {
    while (!stopping()) {
        pollfd p{listen_fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

void TestHttpServer::serve(int fd) {
    std::string request;
    char buf[2048];
    // Waits for the blank line that ends the headers, up to about 16 KiB; a request body is not
    // waited for.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && !stopping()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
    }
    std::string path;
    // The path is what stands between the first two spaces: "GET /a HTTP/1.1" gives "/a". A query
    // string stays part of it, so routes must include it.
    if (auto sp = request.find(' '); sp != std::string::npos) {
        auto sp2 = request.find(' ', sp + 1);
        if (sp2 != std::string::npos) path = request.substr(sp + 1, sp2 - sp - 1);
    }
    // Copied under the lock, so route() can replace the entry during a slow send. The hit is
    // counted before any byte goes out, and for unknown paths too.
    Response r;
    {
        std::lock_guard lock(mutex_);
        if (!path.empty()) ++hits_[path];
        auto it = routes_.find(path);
        if (it != routes_.end())
            r = it->second;
        else
            r = Response{.status = 404, .body = "not here"};
    }
    std::string head =
        "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\nConnection: close\r\n";
    if (r.send_length)
        head += "Content-Length: " + std::to_string(r.content_length.value_or(r.body.size())) + "\r\n";
    if (!r.location.empty()) head += "Location: " + r.location + "\r\n";
    // Adds whole lines until the head reaches header_flood, so it may overshoot by part of a line.
    for (std::size_t i = 0; head.size() < r.header_flood; ++i)
        head += "X-Filler-" + std::to_string(i) + ": " + std::string(100, 'h') + "\r\n";
    head += "\r\n";
    bool ok = send_all(fd, head.data(), head.size());
    std::size_t half = r.body.size() / 2;
    switch (r.mode) {
        case Response::Mode::whole:
            ok = ok && send_all(fd, r.body.data(), r.body.size());
            break;
        case Response::Mode::reset: {
            ok = ok && send_all(fd, r.body.data(), half);
            // Gives the client time to read the first half, as a reset can discard data it has not
            // read yet.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Lingering with a zero timeout makes close send a reset instead of an orderly end.
            linger l{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            ::close(fd);
            // The descriptor is already closed; going on to the shutdown and close below could hit
            // a reused number.
            return;
        }
        case Response::Mode::truncated:
            ok = ok && send_all(fd, r.body.data(), half);
            break;
        case Response::Mode::stall:
            while (ok && !stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            break;
        case Response::Mode::trickle:
            for (std::size_t at = 0; ok && at < r.body.size() && !stopping(); at += r.chunk) {
                const std::size_t n = std::min(r.chunk, r.body.size() - at);
                ok = send_all(fd, r.body.data() + at, n);
                std::this_thread::sleep_for(r.pause);
                // True for the one chunk that crosses hold_at: with chunks of 1024 and hold_at
                // 3000, the third, which runs from 2048 to 3072.
                if (r.hold_at > 0 && at < r.hold_at && at + n >= r.hold_at)
                    std::this_thread::sleep_for(r.hold);
            }
            break;
    }
    ::shutdown(fd, SHUT_WR);
    // Let the client read to the end before the socket goes away.
    for (int i = 0; i < 50 && !stopping(); ++i) {
        pollfd p{fd, POLLIN, 0};
        // A result of 0 means the client has closed. Fifty rounds of 20 ms limit the wait for a
        // silent client to about a second.
        if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) break;
    }
    ::close(fd);
}

}  // namespace net_test
