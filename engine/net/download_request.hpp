#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Bundle;

// One request for a bundle, made through DownloadManager::request and advanced by its update().
// A request never finishes inside request(): even a cache hit or a refused address is reported at the
// next update, so a caller always sees at least one frame of "not done".
class DownloadRequest {
  public:
    const std::string& url() const { return url_; }
    std::uint32_t version() const { return version_; }

    bool done() const { return done_; }
    // 0..1 from the bytes received against Content-Length (0 while the length is unknown); below 1
    // until done, 1 once done.
    float progress() const;
    std::uint64_t bytes_received() const { return bytes_; }
    // The body's announced length, once the response headers are in.
    std::optional<std::uint64_t> expected_bytes() const { return expected_; }

    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    bool from_cache() const { return from_cache_; }
    // The downloaded bundle; null unless done without failure.
    std::shared_ptr<Bundle> bundle() const { return bundle_; }

    DownloadRequest(const DownloadRequest&) = delete;
    DownloadRequest& operator=(const DownloadRequest&) = delete;

  private:
    DownloadRequest(std::string url, std::uint32_t version) : url_(std::move(url)), version_(version) {}

    std::string url_;
    std::uint32_t version_;
    bool done_ = false;
    bool failed_ = false;
    bool from_cache_ = false;
    std::uint64_t bytes_ = 0;
    std::optional<std::uint64_t> expected_;
    std::string error_;
    std::shared_ptr<Bundle> bundle_;

    friend struct download_request_access;
};

}  // namespace engine
