/*
 * Runs versioned bundle downloads that advance only when update is called, and can record a
 * session to a tape or replay one. request queues a DownloadRequest; a live update samples
 * reachability, answers queued requests from the cache or starts curl transfers, then pumps curl
 * without waiting and settles what has finished. A body must open as a bundle and pass the
 * optional check before it is cached and handed over. During playback, update takes a separate
 * path that copies recorded states into the requests instead.
 */
#include "engine/net/download_manager.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "engine/net/download_cache.hpp"

namespace engine {

// The state of a request is changed only through these functions, so done, failed, error and
// bundle move together and a caller polling the request sees a consistent result.
struct download_request_access {
    static std::shared_ptr<DownloadRequest> make(std::string url, std::uint32_t version) {
        return std::shared_ptr<DownloadRequest>(new DownloadRequest(std::move(url), version));
    }
    static void progress(DownloadRequest& r, std::uint64_t bytes, std::optional<std::uint64_t> expected) {
        r.bytes_ = bytes;
        r.expected_ = expected;
    }
    static void fail(DownloadRequest& r, std::string error) {
        r.done_ = true;
        r.failed_ = true;
        r.error_ = std::move(error);
        r.bundle_.reset();
    }
    static void succeed(DownloadRequest& r, std::shared_ptr<Bundle> bundle, bool from_cache) {
        r.done_ = true;
        r.from_cache_ = from_cache;
        r.bundle_ = std::move(bundle);
    }
};

namespace {

using access = download_request_access;

// curl's global setup has to come before its other calls and should run once per process, however
// many managers are created.
void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool is_web_address(std::string_view url) {
    auto starts = [&](std::string_view prefix) {
        // An address that is nothing but the prefix is refused as well. The prefix must be given
        // in lower case, since only the address is lowered for the comparison.
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    return starts("http://") || starts("https://");
}

// curl words some failures with the time they took ("... port 9 after 27 ms: ..."); the game's log
// must read the same on every run, so the timing is left out.
std::string without_timings(std::string text) {
    for (const char* unit : {" ms", " milliseconds"}) {
        for (std::size_t at = text.find(" after "); at != std::string::npos;
             at = text.find(" after ", at + 1)) {
            // " after " is 7 characters long, so the number starts at at + 7. In "port 9 after 27
            // ms: x", at is 6, digits 13 and end 15; erasing 15 + 3 - 6 = 12 characters leaves
            // "port 9: x". Text without a number and unit there is kept.
            std::size_t digits = at + 7, end = digits;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            if (end > digits && text.compare(end, std::strlen(unit), unit) == 0)
                text.erase(at, end + std::strlen(unit) - at);
        }
    }
    return text;
}

std::string failure(const std::string& url, const std::string& why) {
    return "download of " + url + " failed: " + why;
}

// One running curl transfer. curl holds raw pointers to this object and to its error buffer, so it
// must stay at one address and outlive its easy handle; that is why transfers stores unique_ptrs.
struct Transfer {
    std::shared_ptr<DownloadRequest> request;
    CURL* easy = nullptr;
    std::string body;
    std::uint64_t cap = 0;
    std::size_t header_bytes = 0;
    std::size_t header_cap = 0;
    // Set by a callback before it stops the transfer. curl itself reports only a general write
    // error in that case, so finish prefers this text.
    std::string abort_reason;
    char curl_error[CURL_ERROR_SIZE] = {};
};

// The count is never reset within a transfer, so the headers of redirect responses add up with
// those of the final one. Returning 0 for a non-empty header makes curl abort.
std::size_t on_header(char*, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->header_bytes += size * count;
    if (t->header_bytes > t->header_cap) {
        t->abort_reason =
            "the server sent more than " + std::to_string(t->header_cap / 1024) + " KB of response headers";
        return 0;
    }
    return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // A body of exactly cap bytes is allowed: with a cap of 1000 and 900 held, 100 more are taken
    // and 101 are refused. Counting here also covers responses that declare no length.
    if (t->body.size() + n > t->cap) {
        t->abort_reason = "body is over the limit of " + std::to_string(t->cap) + " bytes";
        return 0;
    }
    if (t->body.empty()) {
        curl_off_t length = -1;
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // The declared length is only a hint from the server, so the reservation is clamped to the
        // cap.
        if (length > 0) t->body.reserve(std::min<std::uint64_t>(static_cast<std::uint64_t>(length), t->cap));
    }
    t->body.append(data, n);
    return n;
}

}  // namespace

struct DownloadManager::impl {
    // Must stay declared before reach, whose initialiser reads it; members are initialised in
    // order of declaration.
    DownloadOptions options;
    DownloadCache cache;
    Reachability reach;
    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<DownloadRequest>> pending;
    std::vector<std::unique_ptr<Transfer>> transfers;
    DownloadManager::BundleCheck check;
    std::string origin;

    // Recording and playback.
    std::uint64_t updates = 0;
    std::optional<bool> sampled_reach;  // the value of this update while recording or playing back
    // Borrowed from the caller of record_to, so the tape has to outlive the recording.
    DownloadTape* recording = nullptr;
    struct Watched {
        std::shared_ptr<DownloadRequest> request;
        // Position in recording->requests. An index stays right while that list grows, where a
        // pointer into it might not.
        std::size_t index;
    };
    std::vector<Watched> watched;
    std::optional<DownloadTape> playback;
    struct Played {
        std::shared_ptr<DownloadRequest> request;
        std::size_t index;  // into playback->requests; npos when the tape holds none
        // The next recorded state to apply; it only moves forward.
        std::size_t next_state = 0;
        std::uint64_t asked_at = 0;
    };
    std::vector<Played> played;
    std::size_t playback_requests = 0;

    // An empty string means the bundle is accepted, which is also the answer when no check is set.
    std::string refusal(const Bundle& b) const { return check ? check(b) : std::string(); }

    impl(std::filesystem::path dir, DownloadOptions o)
        : options(std::move(o)),
          cache(std::move(dir)),
          reach(options.reachability_probe, options.reachability_refresh) {
        init_curl_once();
        multi = curl_multi_init();
        cache.open();
    }

    // Callers may still hold their requests after the manager is gone, so each unfinished live one
    // is failed rather than left waiting. Easy handles are removed and cleaned up before the multi
    // handle they belong to.
    ~impl() {
        for (auto& t : transfers) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
            access::fail(*t->request,
                         failure(t->request->url(), "cancelled, the download manager was shut down"));
        }
        for (auto& r : pending)
            access::fail(*r, failure(r->url(), "cancelled, the download manager was shut down"));
        curl_multi_cleanup(multi);
    }

    // Either hands the transfer to curl and stores it, or fails the request at once. No data moves
    // until pump runs.
    void start(const std::shared_ptr<DownloadRequest>& r) {
        auto t = std::make_unique<Transfer>();
        t->request = r;
        t->cap = options.max_body_bytes;
        t->easy = curl_easy_init();
        if (!t->easy || !multi) {
            if (t->easy) curl_easy_cleanup(t->easy);
            access::fail(*r, failure(r->url(), "could not start a transfer"));
            return;
        }
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, r->url().c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // is_web_address has judged only the first address; this holds redirects to the same two
        // schemes.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        // Makes curl report a status of 400 or above as CURLE_HTTP_RETURNED_ERROR instead of
        // delivering the error page as a body.
        curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count()));
        // Ends a stalled transfer: below this rate for the whole window, curl gives up. The window
        // is in seconds, unlike the millisecond timeouts around it.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, options.low_speed_bytes_per_second);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.low_speed_window.count()));
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
        curl_easy_setopt(e, CURLOPT_USERAGENT, "HeroCity");
        // An empty proxy string tells curl to ignore proxy settings from the environment too,
        // whereas leaving the option unset would use them.
        if (!options.use_system_proxy) curl_easy_setopt(e, CURLOPT_PROXY, "");
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.transfer_timeout.count()));
        t->header_cap = options.max_header_bytes;
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->curl_error);
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            curl_easy_cleanup(e);
            access::fail(*r, failure(r->url(), "could not start a transfer"));
            return;
        }
        transfers.push_back(std::move(t));
    }

    // The handle must leave the multi handle before it is cleaned up, and the Transfer with its
    // buffers is destroyed last. Erasing shifts later elements down, so indices above i are no
    // longer valid.
    void drop(std::size_t i) {
        curl_multi_remove_handle(multi, transfers[i]->easy);
        curl_easy_cleanup(transfers[i]->easy);
        transfers.erase(transfers.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Serves a request from the cache; false when the cache cannot (not held, or the file on disk no
    // longer opens, in which case the entry is dropped and the network is used instead).
    bool serve_from_cache(DownloadRequest& r) {
        auto path = cache.lookup(r.url(), r.version());
        if (!path) return false;
        BundleResult opened = Bundle::open_file(*path, options.bundle_limits);
        if (!opened.ok()) {
            cache.remove(r.url());
            return false;
        }
        if (std::string why = refusal(*opened.bundle); !why.empty()) {
            // What was cached no longer passes (the game changed since): fetch it again.
            cache.remove(r.url());
            return false;
        }
        std::error_code ec;
        std::uint64_t size = std::filesystem::file_size(*path, ec);
        if (recording) {
            // The tape needs the raw bundle bytes, which the opened bundle does not give back, so
            // the file is read again.
            std::ifstream in(*path, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            keep_for_tape(r, bytes);
        }
        access::progress(r, size, size);
        access::succeed(r, std::move(opened.bundle), true);
        return true;
    }

    void resolve_pending(bool online) {
        std::vector<std::shared_ptr<DownloadRequest>> now;
        // Taking the whole queue first means each request is settled or started once, and one
        // added during the loop waits for the next update.
        now.swap(pending);
        for (auto& r : now) {
            if (!is_web_address(r->url())) {
                access::fail(*r, failure(r->url(), "only http:// and https:// addresses can be downloaded"));
            } else if (serve_from_cache(*r)) {
            } else if (!online) {
                access::fail(*r, failure(r->url(), "the network is unreachable"));
            } else {
                start(r);
            }
        }
    }

    // Tells the limit on the whole transfer from the connect and low-speed limits, which end with
    // the same curl code. With a limit of 10000 ms the threshold is 9500, so a total of 9990000 us
    // becomes 9990 and counts as the whole time.
    bool took_whole_time(Transfer& t) const {
        curl_off_t total_us = 0;
        curl_easy_getinfo(t.easy, CURLINFO_TOTAL_TIME_T, &total_us);
        // curl's own clock may stop a hair short of the limit it enforces.
        return total_us / 1000 >= options.transfer_timeout.count() * 95 / 100;
    }

    static std::string seconds_text(std::chrono::milliseconds ms) {
        const auto s = ms.count() / 1000.0;
        char buf[32];
        // %g drops trailing zeros: 30000 ms reads "30 s" and 1500 ms reads "1.5 s".
        std::snprintf(buf, sizeof buf, "%g s", s);
        return buf;
    }

    // Settles the request exactly once, as a failure or a success, and leaves the handle for drop
    // to release. The checks run from transport to content, so the message names the earliest
    // cause.
    void finish(Transfer& t, CURLcode code) {
        DownloadRequest& r = *t.request;
        curl_off_t length = -1;
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        std::optional<std::uint64_t> expected;
        // curl gives -1 when the length is unknown; expected then stays empty and the size
        // comparison below is skipped.
        if (length >= 0) expected = static_cast<std::uint64_t>(length);
        access::progress(r, t.body.size(), expected);

        if (code != CURLE_OK) {
            std::string why;
            if (!t.abort_reason.empty())
                why = t.abort_reason;
            else if (code == CURLE_HTTP_RETURNED_ERROR)
                why = "the server answered HTTP " + std::to_string(status);
            else if (code == CURLE_FILESIZE_EXCEEDED)
                why = "body is over the limit of " + std::to_string(options.max_body_bytes) + " bytes";
            else if (code == CURLE_OPERATION_TIMEDOUT && took_whole_time(t))
                why = "it did not finish within " + seconds_text(options.transfer_timeout) + " (" +
                      std::to_string(t.body.size()) + " bytes received)";
            else
                why = without_timings(t.curl_error[0] ? t.curl_error : curl_easy_strerror(code));
            access::fail(r, failure(r.url(), why));
            return;
        }
        // Statuses from 400 up have already been caught through curl's error code; this catches
        // other non-success answers, such as a redirect status without a target.
        if (status < 200 || status > 299) {
            access::fail(r, failure(r.url(), "the server answered HTTP " + std::to_string(status)));
            return;
        }
        // No content encoding is requested in start, so the body and the declared length count the
        // same bytes. Turning on automatic decompression would make this comparison fail for good
        // downloads.
        if (expected && *expected != t.body.size()) {
            access::fail(r, failure(r.url(), "received " + std::to_string(t.body.size()) + " of " +
                                                 std::to_string(*expected) + " bytes"));
            return;
        }
        BundleResult opened = Bundle::open_memory(t.body, options.bundle_limits);
        if (!opened.ok()) {
            access::fail(r, failure(r.url(), opened.error));
            return;
        }
        if (std::string why = refusal(*opened.bundle); !why.empty()) {
            access::fail(r, failure(r.url(), why));
            return;
        }
        // A failed store does not fail the download: the bundle is already open, and the reason
        // stays available through cache_error. Storing and taping must come before the body is
        // cleared.
        if (cache.ready()) cache.store(r.url(), r.version(), t.body);
        keep_for_tape(r, t.body);
        t.body.clear();
        t.body.shrink_to_fit();
        access::succeed(r, std::move(opened.bundle), false);
    }

    void pump() {
        if (transfers.empty()) return;
        // The timeout of 0 makes this return at once, so an update never waits for the network.
        curl_multi_poll(multi, nullptr, 0, 0, nullptr);
        int running = 0;
        curl_multi_perform(multi, &running);
        for (auto& t : transfers) {
            curl_off_t length = -1;
            curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            std::optional<std::uint64_t> expected;
            if (length >= 0) expected = static_cast<std::uint64_t>(length);
            access::progress(*t->request, t->body.size(), expected);
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            for (std::size_t i = 0; i < transfers.size(); ++i) {
                if (transfers[i]->easy != msg->easy_handle) continue;
                // The result is passed by value before drop, because removing the handle
                // invalidates msg. The break matters as well, since drop has just changed the list
                // being walked.
                finish(*transfers[i], msg->data.result);
                drop(i);
                break;
            }
        }
    }

    // Does nothing for a request that is not watched, such as one made before recording began.
    void keep_for_tape(const DownloadRequest& r, const std::string& bytes) {
        if (!recording) return;
        for (const Watched& w : watched)
            if (w.request.get() == &r) recording->requests[w.index].bundle = bytes;
    }

    static DownloadTape::State state_of(const DownloadRequest& r, std::uint64_t update) {
        DownloadTape::State s;
        s.update = update;
        s.bytes = r.bytes_received();
        s.expected = r.expected_bytes();
        s.done = r.done();
        s.failed = r.failed();
        s.from_cache = r.from_cache();
        s.error = r.error();
        return s;
    }

    // Leaves out the update number, which would make every pair differ and defeat the purpose of
    // storing only changes.
    static bool same(const DownloadTape::State& a, const DownloadTape::State& b) {
        return a.bytes == b.bytes && a.expected == b.expected && a.done == b.done && a.failed == b.failed &&
               a.from_cache == b.from_cache && a.error == b.error;
    }

    void note_reach(bool online) {
        sampled_reach = online;
        if (!recording) return;
        auto& changes = recording->reachability;
        // Only changes are kept. Online in updates 1 to 4 and offline from 5 gives the two entries
        // {1, true} and {5, false}.
        if (changes.empty() || changes.back().reachable != online) changes.push_back({updates, online});
    }

    void record_states() {
        for (std::size_t i = 0; i < watched.size();) {
            DownloadTape::Request& taped = recording->requests[watched[i].index];
            const DownloadTape::State now = state_of(*watched[i].request, updates);
            // A request with nothing on tape yet is compared with a default state, so it takes up
            // no space until something happens to it.
            if (!same(now, taped.states.empty() ? DownloadTape::State{} : taped.states.back()))
                taped.states.push_back(now);
            // A finished request has just had its last state recorded, so it is no longer watched.
            // i stays put after the erase because the next element has moved into its place.
            if (watched[i].request->done())
                watched.erase(watched.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }

    // Finds the last change at or before the current update, relying on entries in ascending
    // order. With {1, true} and {5, false}, update 3 gives true and update 5 gives false; before
    // the first entry the answer is true.
    bool tape_reach() const {
        bool online = true;
        for (const DownloadTape::Reach& r : playback->reachability) {
            if (r.update > updates) break;
            online = r.reachable;
        }
        return online;
    }

    void play_states() {
        for (std::size_t i = 0; i < played.size();) {
            Played& p = played[i];
            DownloadRequest& r = *p.request;
            if (p.index == std::string::npos) {
                access::fail(r, failure(r.url(), "the replay holds no recorded result for this download"));
            } else {
                const DownloadTape::Request& taped = playback->requests[p.index];
                // Never in the update that made the request: a request always shows one frame of
                // "not done", as it does live.
                while (p.next_state < taped.states.size() && taped.states[p.next_state].update <= updates &&
                       updates > p.asked_at) {
                    apply(r, taped.states[p.next_state], taped);
                    ++p.next_state;
                    if (r.done()) break;
                }
            }
            if (r.done())
                played.erase(played.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }

    // Failures are copied from the tape, but a recorded success is opened and checked again with
    // the current limits and bundle check, so it can still turn into a failure.
    void apply(DownloadRequest& r, const DownloadTape::State& s, const DownloadTape::Request& taped) {
        access::progress(r, s.bytes, s.expected);
        if (!s.done) return;
        if (s.failed) {
            // Used as it stands: the text was copied from the live request and already carries the
            // wording added by failure.
            access::fail(r, s.error);
            return;
        }
        BundleResult opened = Bundle::open_memory(taped.bundle, options.bundle_limits);
        if (!opened.ok()) {
            access::fail(r, failure(r.url(), "the replay's recorded bundle does not open: " + opened.error));
            return;
        }
        if (std::string why = refusal(*opened.bundle); !why.empty()) {
            access::fail(r, failure(r.url(), why));
            return;
        }
        access::succeed(r, std::move(opened.bundle), s.from_cache);
    }

    void update() {
        // Counted first, so everything taped or played below carries the number of this update.
        // Recording and playback both rely on the count.
        ++updates;
        if (playback) {
            sampled_reach = tape_reach();
            play_states();
            return;
        }
        // Tries again on each update until the folder can be created; meanwhile lookups miss and
        // downloads are not stored.
        if (!cache.ready()) cache.open();
        bool online = reach.reachable();
        if (recording) note_reach(online);
        if (!online) {
            // Running transfers are failed before the queue is resolved, so none carries on
            // offline. Taking them from the back spares drop from shifting the others.
            while (!transfers.empty()) {
                DownloadRequest& r = *transfers.back()->request;
                access::fail(r, failure(r.url(), "the network became unreachable"));
                drop(transfers.size() - 1);
            }
        }
        resolve_pending(online);
        pump();
        // Comes last so that the tape holds what a caller sees once this update returns.
        if (recording) record_states();
    }
};

DownloadManager::DownloadManager(std::filesystem::path cache_dir, DownloadOptions options)
    : impl_(std::make_unique<impl>(std::move(cache_dir), std::move(options))) {}

DownloadManager::~DownloadManager() = default;

// Never settles anything itself: the result arrives in a later update, so callers can count on
// first seeing an unfinished request. The address is routed here, and the cache and the tape both
// use the routed form.
std::shared_ptr<DownloadRequest> DownloadManager::request(std::string url, std::uint32_t version) {
    auto r = access::make(routed(url), version);
    impl& m = *impl_;
    if (m.playback) {
        // Requests are matched by their order, not searched for. If the tape holds A then B and
        // the replay asks for A, C, B, then C differs from the second entry and B comes third, so
        // both count as not recorded. The number advances even on a mismatch.
        const std::size_t n = m.playback_requests++;
        const bool held = n < m.playback->requests.size() && m.playback->requests[n].url == r->url() &&
                          m.playback->requests[n].version == version;
        m.played.push_back({r, held ? n : std::string::npos, 0, m.updates});
        return r;
    }
    if (m.recording) {
        m.recording->requests.push_back({r->url(), version, {}, {}});
        m.watched.push_back({r, m.recording->requests.size() - 1});
    }
    m.pending.push_back(r);
    return r;
}

void DownloadManager::update() {
    impl_->update();
}

bool DownloadManager::cache_ready() const {
    // Playback reads bundles from the tape, so it does not wait for the cache folder.
    return impl_->playback || impl_->cache.ready();
}

bool DownloadManager::is_cached(std::string_view url, std::uint32_t version) const {
    return impl_->cache.contains(routed(url), version);
}

void DownloadManager::clear_cache() {
    // Ignored during playback, so replaying a session does not empty the player's cache; forget
    // follows the same rule.
    if (!impl_->playback) impl_->cache.clear();
}

void DownloadManager::forget(std::string_view url) {
    if (!impl_->playback) impl_->cache.remove(routed(url));
}

void DownloadManager::set_origin(std::string origin) {
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    // The slashes at the end are removed because routed appends a path that begins with one.
    // Requests already made keep the address they were given.
    impl_->origin = std::move(origin);
}

std::string DownloadManager::routed(std::string_view url) const {
    // Only web addresses move; anything else is still refused as it stands.
    if (impl_->origin.empty() || !is_web_address(url)) return std::string(url);
    // scheme://authority/path...: everything from the path on stays.
    const std::size_t path = url.find('/', url.find("://") + 3);
    // With an https address, "://" is found at 5 and the search starts at 8, past both slashes; a
    // four-letter authority then puts the path at 12. An address without a path gets "/".
    return impl_->origin +
           std::string(path == std::string_view::npos ? std::string_view("/") : url.substr(path));
}

void DownloadManager::set_bundle_check(BundleCheck check) {
    impl_->check = std::move(check);
}

std::string DownloadManager::cache_error() const {
    return impl_->cache.error();
}

bool DownloadManager::reachable() const {
    // While recording or playing, callers get the value that was sampled, so the game acts on the
    // same answer that is on the tape.
    if (impl_->sampled_reach) return *impl_->sampled_reach;
    return impl_->reach.reachable();
}

void DownloadManager::force_reachability(std::optional<bool> state) {
    impl_->reach.force(state);
    // Noted at once rather than at the next update. Two entries may then share an update number,
    // and tape_reach settles on the later one.
    if (impl_->recording) impl_->note_reach(impl_->reach.reachable());
}

// A null tape stops recording and drops the sample, so reachable asks the live probe again.
// Requests made before this call are not watched.
void DownloadManager::record_to(DownloadTape* tape) {
    impl_->recording = tape;
    impl_->watched.clear();
    if (!tape) impl_->sampled_reach.reset();
}

void DownloadManager::play_from(DownloadTape tape) {
    impl_->playback = std::move(tape);
    impl_->playback_requests = 0;
    impl_->played.clear();
    // Must follow the assignment of playback, which tape_reach reads. Sampling now lets reachable
    // answer from the tape before the first update.
    impl_->sampled_reach = impl_->tape_reach();
}

bool DownloadManager::playing_back() const {
    return impl_->playback.has_value();
}

std::optional<bool> DownloadManager::forced_reachability() const {
    return impl_->reach.forced();
}

std::size_t DownloadManager::active_downloads() const {
    return impl_->transfers.size();
}

}  // namespace engine
