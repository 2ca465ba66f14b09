#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 and an ephemeral port, one thread per connection, one response
// per connection. It serves canned responses by path, counts the requests it gets, and stops on
// destruction or by itself after its lifetime, whichever comes first.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace net_test {

struct Response {
    enum class Mode {
        whole,      // the body as announced
        reset,      // half the body, then a connection reset
        truncated,  // half the body, then an orderly close, short of Content-Length
        trickle,    // the body in chunks with a pause after each
        stall,      // the headers, then nothing more until the server stops
    };
    Mode mode = Mode::whole;
    int status = 200;
    std::string body{};
    bool send_length = true;
    std::optional<std::uint64_t> content_length{};  // announced instead of the body's own length
    std::string location{};                         // sent as Location when set
    std::size_t header_flood = 0;                   // this many bytes of filler header lines before the body
    std::size_t chunk = 1024;
    std::chrono::milliseconds pause{5};
    // Trickle only: one longer pause once this many bytes are out, so a client polled once a
    // frame surely sees the body nearly complete, however busy the machine is.
    std::size_t hold_at = 0;
    std::chrono::milliseconds hold{0};
};

class TestHttpServer {
  public:
    explicit TestHttpServer(std::chrono::seconds lifetime = std::chrono::seconds(60));
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    void route(const std::string& path, Response response);
    std::string url(const std::string& path) const;
    int port() const { return port_; }
    int hits(const std::string& path) const;
    int total_hits() const;
    void stop();

  private:
    void accept_loop();
    void serve(int fd);
    bool stopping() const;

    int listen_fd_ = -1;
    int port_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Response> routes_;
    std::map<std::string, int> hits_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace net_test
