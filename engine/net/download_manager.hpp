#pragma once
// Bundle downloads advanced once per frame, never blocking the frame: update() lets the transfers
// move whatever data is ready and returns. Bodies are checked before they are kept: only an HTTP 2xx
// answer whose length matches Content-Length and that opens as a valid bundle enters the versioned
// cache; a request for an address at a version the cache holds is served from disk without the
// network. Only http:// and https:// addresses are fetched, redirects included.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/bundle.hpp"
#include "engine/net/download_request.hpp"
#include "engine/net/download_tape.hpp"
#include "engine/net/reachability.hpp"

namespace engine {

struct DownloadOptions {
    std::uint64_t max_body_bytes = 64ull << 20;
    std::chrono::milliseconds connect_timeout = std::chrono::seconds(15);
    // A transfer that has not finished in this time is given up, however steadily it trickles.
    std::chrono::milliseconds transfer_timeout = std::chrono::seconds(180);
    // More response headers than this is not a bundle server.
    std::size_t max_header_bytes = 64 * 1024;
    // A transfer slower than this many bytes per second for the whole window is given up.
    long low_speed_bytes_per_second = 16;
    std::chrono::seconds low_speed_window = std::chrono::seconds(30);
    // Whether the usual proxy environment variables apply.
    bool use_system_proxy = true;
    BundleLimits bundle_limits;
    Reachability::Probe reachability_probe = has_network_interface;
    std::chrono::milliseconds reachability_refresh = std::chrono::seconds(3);
};

class DownloadManager {
  public:
    explicit DownloadManager(std::filesystem::path cache_dir, DownloadOptions options = {});
    ~DownloadManager();
    DownloadManager(const DownloadManager&) = delete;
    DownloadManager& operator=(const DownloadManager&) = delete;

    std::shared_ptr<DownloadRequest> request(std::string url, std::uint32_t version);
    // Once per frame: finishes cache hits and refusals, moves running transfers on, completes and
    // checks finished ones. While the network is unreachable, running transfers fail here.
    void update();

    bool cache_ready() const;
    bool is_cached(std::string_view url, std::uint32_t version) const;
    // Empties the cache. Transfers still running may fill it again when they complete.
    void clear_cache();
    // Drops the cached entry of one address (a bundle that turned out not to load), so the next
    // request downloads it again.
    void forget(std::string_view url);

    // A check every bundle must pass before it is cached or handed over, downloaded or served from
    // the cache; it returns why the bundle is refused, or an empty text. A refused download fails
    // with that reason and is not cached; a refused cached entry is dropped.
    using BundleCheck = std::function<std::string(const Bundle&)>;
    void set_bundle_check(BundleCheck check);
    // The last cache problem (damaged index kept aside, failed write); empty when there was none.
    std::string cache_error() const;

    bool reachable() const;
    // std::nullopt restores real detection.
    void force_reachability(std::optional<bool> state);
    std::optional<bool> forced_reachability() const;

    // Transfers on the network right now.
    std::size_t active_downloads() const;

    // Records what every request reports, update by update, into `tape` (which must outlive the
    // recording; nullptr stops). Reachability is then read once per update, so the game sees the
    // value the tape keeps.
    void record_to(DownloadTape* tape);
    // From now on requests are answered from `tape` alone, in the order they are made: no network,
    // no cache. A request the tape does not hold (another address, one request too many) fails and
    // says so.
    void play_from(DownloadTape tape);
    bool playing_back() const;

    // Sends every address to another origin ("http://127.0.0.1:8080"): its scheme, host and port
    // are replaced and its path kept, so a test or a desktop run can serve the shipped bundles
    // from a local server. Requests, the cache and forget() all see the replaced address. Empty
    // (the default) leaves addresses alone.
    void set_origin(std::string origin);
    // The address a request for `url` goes to.
    std::string routed(std::string_view url) const;

  private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace engine
