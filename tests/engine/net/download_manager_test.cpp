/*
 * Runs DownloadManager against a local test server and checks what a request reports, what stays
 * in the cache folder and how often the server was asked. A request is started with request() and
 * finishes during a later update() or when the manager is destroyed, so the tests drive that loop
 * themselves: through fetch() and pump(), or by hand where the state between updates matters. The
 * fixture gives a test its own server and cache folder, and a test swaps routes to change what the
 * next download receives. Hit counts tell a download from a cache hit, so an added request shifts
 * the numbers expected after it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/net/net.hpp"
#include "tar_builder.hpp"
#include "test_http_server.hpp"

namespace fs = std::filesystem;
using engine::DownloadManager;
using engine::DownloadOptions;
using engine::DownloadRequest;
using net_test::Response;
using net_test::TestHttpServer;

namespace {

using namespace std::chrono_literals;

// A level bundle with enough filler that it takes many chunks to send.
std::string level_bundle(const std::string& marker = "v1") {
    // The archive comes to 29184 bytes: 1024 each for the manifest, the scene and the marker,
    // 25088 for the filler and 1024 to end it. That size matters elsewhere, as the fault test
    // needs it to exceed its limit of 20000 bytes.
    return net_test::make_bundle_tar({"scenes/Level9.json"},
                                     {{"scenes/Level9.json", R"({"objects": []})"},
                                      {"sounds/filler.raw", std::string(24 * 1024, 'f')},
                                      {"templates/Marker.json", "{\"marker\": \"" + marker + "\"}"}});
}

// Gives an empty string when the request has no bundle or the bundle has no marker, so a
// comparison fails with a readable message instead of a null access.
std::string marker_of(const DownloadRequest& r) {
    if (!r.bundle()) return "";
    auto text = r.bundle()->read("templates/Marker.json");
    return text ? std::string(*text) : "";
}

// The probe is fixed to true so that results don't depend on the network of the machine running
// the tests. The connect timeout stays below the 10 s that pump() waits, so a failed connection
// can end as a request error rather than as a test timeout.
DownloadOptions local_options() {
    DownloadOptions o;
    o.use_system_proxy = false;
    o.reachability_probe = [] { return true; };
    o.connect_timeout = 5s;
    return o;
}

// Calls update() until the request is done or the limit has passed, and returns whether it
// finished; a failed request counts as finished. The limit uses the steady clock, so a change of
// the system time can't stretch or cut it. A request that is already done gets no update.
bool pump(DownloadManager& m, const DownloadRequest& r, std::chrono::milliseconds limit = 10s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!r.done() && std::chrono::steady_clock::now() < deadline) {
        m.update();
        // Checked again after the update so that a request which has just finished returns without
        // another sleep.
        if (!r.done()) std::this_thread::sleep_for(1ms);
    }
    return r.done();
}

// GoogleTest builds a new fixture object for each test, so hit counts start afresh and no routes
// carry over.
class DownloadTest : public testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep test processes that run side by side out of each other's
        // folder. Only the path is made here: the manager creates the folder, and one test depends
        // on finding nothing there.
        cache_ = fs::path(testing::TempDir()) /
                 ("net_cache_" + std::to_string(::getpid()) + "_" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(cache_);
        server_.route("/level.bundle", Response{.body = level_bundle()});
    }
    void TearDown() override {
        server_.stop();
        fs::remove_all(cache_);
    }

    // Requests and waits, then returns the request whether it succeeded or failed, so callers must
    // check failed() themselves. The timeout check is an EXPECT because GoogleTest's ASSERT macros
    // can't be used in a function that returns a value.
    std::shared_ptr<DownloadRequest> fetch(DownloadManager& m, const std::string& url,
                                           std::uint32_t version) {
        auto r = m.request(url, version);
        EXPECT_TRUE(pump(m, *r)) << url << " did not finish in time";
        return r;
    }
    // Files the cache folder holds besides its index.
    std::vector<std::string> cache_files() const {
        std::vector<std::string> names;
        // Throws if the folder doesn't exist, so call this only after a manager has set the cache
        // up.
        for (const auto& e : fs::directory_iterator(cache_)) {
            std::string n = e.path().filename().string();
            if (n != "index.json") names.push_back(n);
        }
        // Directory order is unspecified; sorting makes the result repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }

    TestHttpServer server_;
    fs::path cache_;
};

TEST_F(DownloadTest, ProgressRisesOverSeveralUpdatesAndEndsWithTheBundle) {
    const std::string body = level_bundle();
    // 29184 bytes in chunks of 2048 make 15 chunks, which with 10 ms pauses spreads the transfer
    // over many updates.
    server_.route("/slow.bundle",
                  Response{.mode = Response::Mode::trickle, .body = body, .chunk = 2048, .pause = 10ms});
    DownloadManager m(cache_, local_options());
    ASSERT_TRUE(m.cache_ready());
    auto r = m.request(server_.url("/slow.bundle"), 1);
    EXPECT_FALSE(r->done());
    EXPECT_EQ(r->progress(), 0.0f);

    std::vector<float> progress;
    std::vector<std::uint64_t> bytes;
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!r->done() && std::chrono::steady_clock::now() < deadline) {
        m.update();
        // Sampled after update() and before the loop tests done() again, so the last entry comes
        // from the update that finished the request. The check for a final progress of 1 relies on
        // this order.
        progress.push_back(r->progress());
        bytes.push_back(r->bytes_received());
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(r->done());
    ASSERT_FALSE(r->failed()) << r->error();
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end()));
    // A set counts distinct values, so one value seen over many updates counts once. The ends 0
    // and 1 are left out, since a jump straight from one to the other would show them too.
    std::set<float> between;
    for (float p : progress)
        if (p > 0.0f && p < 1.0f) between.insert(p);
    EXPECT_GE(between.size(), 3u) << "progress should be seen rising, not jump from 0 to 1";
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(r->bytes_received(), body.size());
    EXPECT_EQ(r->expected_bytes(), body.size());
    EXPECT_FALSE(r->from_cache());
    ASSERT_NE(r->bundle(), nullptr);
    EXPECT_EQ(r->bundle()->scene_name(0), "Level9");
    EXPECT_TRUE(m.is_cached(server_.url("/slow.bundle"), 1));
    EXPECT_EQ(m.active_downloads(), 0u);
}

TEST_F(DownloadTest, SameVersionIsServedFromTheCacheWithoutTheServer) {
    const std::string url = server_.url("/level.bundle");
    {
        DownloadManager m(cache_, local_options());
        auto first = fetch(m, url, 1);
        ASSERT_FALSE(first->failed()) << first->error();
        EXPECT_FALSE(first->from_cache());
        ASSERT_EQ(server_.hits("/level.bundle"), 1);

        auto second = m.request(url, 1);
        EXPECT_FALSE(second->done()) << "even a cache hit is reported at the next update";
        // A single update is enough for a cache hit, as no transfer has to be waited for.
        m.update();
        ASSERT_TRUE(second->done());
        EXPECT_FALSE(second->failed()) << second->error();
        EXPECT_TRUE(second->from_cache());
        EXPECT_EQ(second->progress(), 1.0f);
        EXPECT_EQ(marker_of(*second), R"({"marker": "v1"})");
        // Both bundles come from the same bytes, yet the cached one is opened as a bundle of its
        // own with a new id.
        EXPECT_NE(second->bundle()->id(), first->bundle()->id());
    }
    // The cache outlives the manager: the next run of the game finds it too.
    DownloadManager again(cache_, local_options());
    auto third = again.request(url, 1);
    again.update();
    ASSERT_TRUE(third->done());
    EXPECT_TRUE(third->from_cache());
    // Three requests through two managers cost one download in total.
    EXPECT_EQ(server_.total_hits(), 1);
}

TEST_F(DownloadTest, NewVersionDownloadsAgainAndReplacesTheOldEntry) {
    const std::string url = server_.url("/level.bundle");
    DownloadManager m(cache_, local_options());
    ASSERT_FALSE(fetch(m, url, 1)->failed());
    ASSERT_EQ(cache_files().size(), 1u);

    server_.route("/level.bundle", Response{.body = level_bundle("v2")});
    auto v2 = fetch(m, url, 2);
    ASSERT_FALSE(v2->failed()) << v2->error();
    EXPECT_FALSE(v2->from_cache());
    // The marker proves that the new body was delivered; the hit count alone would not show which
    // content the request got.
    EXPECT_EQ(marker_of(*v2), R"({"marker": "v2"})");
    EXPECT_EQ(server_.hits("/level.bundle"), 2);
    EXPECT_TRUE(m.is_cached(url, 2));
    EXPECT_FALSE(m.is_cached(url, 1));
    EXPECT_EQ(cache_files().size(), 1u) << "the old version's file is removed";

    // The cache holds one version per address, so going back to version 1 is a miss too and makes
    // the third hit. The route still sends the v2 body here, so only the source of the bundle is
    // checked, not its marker.
    auto v1 = fetch(m, url, 1);
    EXPECT_FALSE(v1->from_cache());
    EXPECT_EQ(server_.hits("/level.bundle"), 3);
}

TEST_F(DownloadTest, ClearCacheMakesTheNextRequestDownload) {
    const std::string url = server_.url("/level.bundle");
    DownloadManager m(cache_, local_options());
    ASSERT_FALSE(fetch(m, url, 1)->failed());
    m.clear_cache();
    EXPECT_FALSE(m.is_cached(url, 1));
    // Listing the folder also shows that clearing empties it but leaves the folder itself in
    // place.
    EXPECT_TRUE(cache_files().empty());
    EXPECT_TRUE(m.cache_ready());
    auto again = fetch(m, url, 1);
    EXPECT_FALSE(again->failed()) << again->error();
    EXPECT_FALSE(again->from_cache());
    EXPECT_EQ(server_.hits("/level.bundle"), 2);
}

// A refused bundle fails its request with the check's reason and never enters the cache; a cached
// bundle that no longer passes is dropped and downloaded again; forget() drops one entry.
TEST_F(DownloadTest, BundleCheckRefusesBeforeCachingAndForgetDropsAnEntry) {
    const std::string url = server_.url("/level.bundle");
    DownloadManager m(cache_, local_options());
    bool refuse = true;
    // The check returns the reason for refusing, or an empty string to accept. It captures the
    // flag by reference, so flipping refuse changes the next verdict without setting the check
    // again.
    m.set_bundle_check([&refuse](const engine::Bundle& b) -> std::string {
        return refuse ? "refused " + b.scene_name(0) : std::string();
    });
    auto refused = fetch(m, url, 1);
    ASSERT_TRUE(refused->failed());
    EXPECT_NE(refused->error().find("refused Level9"), std::string::npos) << refused->error();
    EXPECT_EQ(refused->bundle(), nullptr);
    EXPECT_FALSE(m.is_cached(url, 1));

    refuse = false;
    ASSERT_FALSE(fetch(m, url, 1)->failed());
    ASSERT_TRUE(m.is_cached(url, 1));
    refuse = true;
    auto from_cache = fetch(m, url, 1);
    EXPECT_TRUE(from_cache->failed()) << "a cached bundle that no longer passes is not handed over";
    EXPECT_FALSE(m.is_cached(url, 1));
    // Hit 1 was refused and hit 2 accepted and cached. The third fetch found the cached copy,
    // dropped it when the check refused it, and downloaded again for hit 3, which was refused as
    // well.
    EXPECT_EQ(server_.hits("/level.bundle"), 3);

    refuse = false;
    ASSERT_FALSE(fetch(m, url, 1)->failed());
    m.forget(url);
    EXPECT_FALSE(m.is_cached(url, 1));
    EXPECT_FALSE(fetch(m, url, 1)->from_cache());
    // Hit 4 filled the cache again, and hit 5 was needed because forget() had removed that entry.
    EXPECT_EQ(server_.hits("/level.bundle"), 5);
}

TEST_F(DownloadTest, FaultsFailClearlyAndNothingIsCached) {
    // Small enough to pass the body limit below, which only /huge exceeds.
    const std::string body = net_test::make_bundle_tar(
        {"scenes/L.json"}, {{"scenes/L.json", "{}"}, {"sounds/s.raw", std::string(3000, 's')}});
    // The unsafe path stands both in the manifest and as an archive entry, so the two agree and
    // the path itself is what must be refused.
    std::string traversal = net_test::make_tar(
        {{"manifest.json", net_test::manifest_json({}, {"../escape.json"})}, {"../escape.json", "{}"}});
    server_.route("/reset", Response{.mode = Response::Mode::reset, .body = body});
    server_.route("/truncated", Response{.mode = Response::Mode::truncated, .body = body});
    server_.route("/corrupt", Response{.body = std::string(4096, '\x42')});
    server_.route("/traversal", Response{.body = traversal});
    // The body is a valid bundle, so the status code alone has to make this request fail.
    server_.route("/error", Response{.status = 500, .body = body});
    server_.route("/huge", Response{.body = level_bundle()});
    server_.route("/redirect-to-file", Response{.status = 302, .location = "file:///etc/hostname"});
    // 25 bytes every 0.2 s: fast enough for the low-speed limit, never done.
    server_.route("/trickle", Response{.mode = Response::Mode::trickle,
                                       .body = body,
                                       .chunk = 25,
                                       .pause = std::chrono::milliseconds(200)});
    // The body would pass here as well; the failure must come from the amount of headers.
    server_.route("/header-flood", Response{.body = body, .header_flood = 1 << 20});
    std::string refused_url;
    {
        // This server is destroyed at the end of the block, which leaves an address where a
        // connection should be refused.
        TestHttpServer closed;
        refused_url = closed.url("/level.bundle");
    }

    // A case passes if its error contains at least one of the listed texts.
    struct Case {
        std::string url;
        std::vector<std::string> error_any_of;  // curl words some faults in more than one way
    } cases[] = {
        {server_.url("/missing"), {"HTTP 404"}},
        {server_.url("/error"), {"HTTP 500"}},
        {server_.url("/reset"), {"reset", "transfer closed", "Recv failure"}},
        {server_.url("/truncated"), {"transfer closed with", "received"}},
        {server_.url("/corrupt"), {"bad bundle: not a tar archive"}},
        {server_.url("/traversal"), {"bad bundle", "\"..\""}},
        {server_.url("/huge"), {"over the limit of 20000 bytes"}},
        {server_.url("/redirect-to-file"), {"Protocol \"file\" not supported", "protocol", "Protocol"}},
        {refused_url, {"connect", "Connect"}},
        {server_.url("/trickle"), {"did not finish within 2 s"}},
        {server_.url("/header-flood"), {"more than 64 KB of response headers"}},
    };
    DownloadOptions options = local_options();
    // Lies between the 6656 bytes of the small body and the 29184 of the level bundle, so only
    // /huge runs into it.
    options.max_body_bytes = 20000;
    // At 25 bytes every 0.2 s the 6656 byte body would need about 53 s, so /trickle hits this
    // limit long before it ends and well inside the 10 s that fetch() waits.
    options.transfer_timeout = std::chrono::seconds(2);
    DownloadManager m(cache_, options);
    for (const Case& c : cases) {
        auto r = fetch(m, c.url, 1);
        EXPECT_TRUE(r->failed()) << c.url;
        EXPECT_EQ(r->bundle(), nullptr) << c.url;
        // Progress reads 1 after a failure too, so it means that the request is over, not that it
        // worked.
        EXPECT_EQ(r->progress(), 1.0f) << c.url;
        EXPECT_NE(r->error().find(c.url), std::string::npos) << r->error();
        bool matched = false;
        for (const auto& word : c.error_any_of) matched |= r->error().find(word) != std::string::npos;
        EXPECT_TRUE(matched) << c.url << ": " << r->error();
        // The log reads the same on every run: no time a failure took.
        EXPECT_EQ(r->error().find(" ms"), std::string::npos) << r->error();
        EXPECT_FALSE(m.is_cached(c.url, 1)) << c.url;
    }
    EXPECT_TRUE(cache_files().empty());
    EXPECT_EQ(m.active_downloads(), 0u);
    // With the network gone, nothing of the above can be had: none of it was kept.
    m.force_reachability(false);
    for (const Case& c : cases) {
        auto r = fetch(m, c.url, 1);
        EXPECT_TRUE(r->failed() && r->error().find("unreachable") != std::string::npos)
            << c.url << ": " << r->error();
    }
}

TEST_F(DownloadTest, GoingOfflineFailsARunningDownload) {
    // 57 chunks with 20 ms pauses take about a second, which leaves the transfer running when the
    // first bytes have been seen.
    server_.route(
        "/slow.bundle",
        Response{.mode = Response::Mode::trickle, .body = level_bundle(), .chunk = 512, .pause = 20ms});
    const std::string url = server_.url("/slow.bundle");
    DownloadManager m(cache_, local_options());
    auto r = m.request(url, 1);
    auto deadline = std::chrono::steady_clock::now() + 5s;
    // Waits for the first bytes so that the network is cut in the middle of a body, not before the
    // connection is made.
    while (r->bytes_received() == 0 && std::chrono::steady_clock::now() < deadline) {
        m.update();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_GT(r->bytes_received(), 0u);
    ASSERT_FALSE(r->done());
    ASSERT_EQ(m.active_downloads(), 1u);

    m.force_reachability(false);
    EXPECT_FALSE(m.reachable());
    EXPECT_FALSE(r->done()) << "the transfer fails at the next update, not at once";
    m.update();
    ASSERT_TRUE(r->done());
    EXPECT_TRUE(r->failed());
    EXPECT_NE(r->error().find("the network became unreachable"), std::string::npos) << r->error();
    EXPECT_EQ(m.active_downloads(), 0u);
    EXPECT_FALSE(m.is_cached(url, 1));

    // Clearing the forced state hands the answer back to the probe, which reports the network as
    // up.
    m.force_reachability(std::nullopt);
    EXPECT_TRUE(m.reachable());
    // The plain route lets the second try finish quickly. It is a new request that fetches the
    // whole bundle, hence two hits.
    server_.route("/slow.bundle", Response{.body = level_bundle()});
    auto resumed = fetch(m, url, 1);
    EXPECT_FALSE(resumed->failed()) << resumed->error();
    EXPECT_EQ(server_.hits("/slow.bundle"), 2);
}

TEST_F(DownloadTest, OfflineStillServesTheCache) {
    const std::string url = server_.url("/level.bundle");
    DownloadManager m(cache_, local_options());
    ASSERT_FALSE(fetch(m, url, 1)->failed());
    m.force_reachability(false);

    auto cached = fetch(m, url, 1);
    EXPECT_FALSE(cached->failed()) << cached->error();
    EXPECT_TRUE(cached->from_cache());

    auto other = fetch(m, server_.url("/other.bundle"), 1);
    EXPECT_TRUE(other->failed());
    EXPECT_NE(other->error().find("the network is unreachable"), std::string::npos) << other->error();
    // The one hit is from the first fetch: the cached request didn't need the server, and the
    // uncached one failed before reaching it.
    EXPECT_EQ(server_.total_hits(), 1);
}

TEST_F(DownloadTest, ForcedOnlineOverridesRealDetection) {
    DownloadOptions options = local_options();
    // The probe reports no network although the local server would answer, so a refusal can only
    // come from the probe's word.
    options.reachability_probe = [] { return false; };
    DownloadManager m(cache_, options);
    EXPECT_FALSE(m.reachable());
    auto refused = fetch(m, server_.url("/level.bundle"), 1);
    EXPECT_TRUE(refused->failed());
    EXPECT_EQ(server_.total_hits(), 0);

    m.force_reachability(true);
    EXPECT_EQ(m.forced_reachability(), true);
    auto r = fetch(m, server_.url("/level.bundle"), 1);
    EXPECT_FALSE(r->failed()) << r->error();
}

TEST_F(DownloadTest, OnlyWebAddressesAreFetched) {
    DownloadManager m(cache_, local_options());
    // Covers other schemes, a missing scheme, an empty address and a scheme without a host. All
    // get the same error, and the hit count shows that none reached the server.
    for (std::string url : {"file:///etc/passwd", "ftp://127.0.0.1/level.bundle", "127.0.0.1/level.bundle",
                            "", "http://", "gopher://127.0.0.1/"}) {
        auto r = fetch(m, url, 1);
        EXPECT_TRUE(r->failed()) << url;
        EXPECT_NE(r->error().find("only http:// and https://"), std::string::npos) << r->error();
    }
    EXPECT_EQ(server_.total_hits(), 0);
}

TEST_F(DownloadTest, RedirectToAnotherPathIsFollowed) {
    server_.route("/moved", Response{.status = 302, .location = "/level.bundle"});
    DownloadManager m(cache_, local_options());
    auto r = fetch(m, server_.url("/moved"), 1);
    ASSERT_FALSE(r->failed()) << r->error();
    EXPECT_EQ(server_.hits("/level.bundle"), 1);
    // The entry is kept under the address that was asked for, not the one the redirect led to.
    EXPECT_TRUE(m.is_cached(server_.url("/moved"), 1));
}

// A set origin takes every web address to the local server, path kept; the cache and forget()
// know the request by the address it went to, and other addresses are still refused.
TEST_F(DownloadTest, OriginSendsWebAddressesToAnotherServer) {
    DownloadManager m(cache_, local_options());
    const std::string origin = server_.url("");
    // The slash at the end must not be doubled: with this origin, /level.bundle still routes to
    // the origin followed by a single slash and the file name.
    m.set_origin(origin + "/");
    // Names under .invalid are reserved and never resolve, so the fetch can succeed only by way of
    // the origin. The port of the shipped address is dropped along with its host.
    const std::string shipped = "https://bundles.invalid:8443/level.bundle";
    EXPECT_EQ(m.routed(shipped), origin + "/level.bundle");
    // An address without a path is routed to the root path.
    EXPECT_EQ(m.routed("http://bundles.invalid"), origin + "/");
    EXPECT_EQ(m.routed("file:///level.bundle"), "file:///level.bundle");
    auto r = fetch(m, shipped, 1);
    ASSERT_FALSE(r->failed()) << r->error();
    EXPECT_EQ(server_.hits("/level.bundle"), 1);
    EXPECT_TRUE(m.is_cached(shipped, 1));
    m.forget(shipped);
    EXPECT_FALSE(m.is_cached(shipped, 1));
    EXPECT_TRUE(fetch(m, "file:///level.bundle", 1)->failed());
    // An empty origin turns the routing off, and addresses pass through unchanged again.
    m.set_origin("");
    EXPECT_EQ(m.routed(shipped), shipped);
}

TEST_F(DownloadTest, BodyWithoutLengthShowsNoProgressUntilDone) {
    server_.route("/unsized", Response{.mode = Response::Mode::trickle,
                                       .body = level_bundle(),
                                       .send_length = false,
                                       .chunk = 4096,
                                       .pause = 5ms});
    DownloadManager m(cache_, local_options());
    auto r = m.request(server_.url("/unsized"), 1);
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!r->done() && std::chrono::steady_clock::now() < deadline) {
        m.update();
        // Checked only while the request is running, because progress becomes 1 once it is done.
        // Without a length there is no total to measure against, so it stays at 0 however many
        // bytes have come in.
        if (!r->done()) {
            EXPECT_EQ(r->progress(), 0.0f);
            EXPECT_FALSE(r->expected_bytes());
        }
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(r->done());
    EXPECT_FALSE(r->failed()) << r->error();
    EXPECT_EQ(r->progress(), 1.0f);
}

TEST_F(DownloadTest, DamagedCacheFileIsFetchedAgain) {
    const std::string url = server_.url("/level.bundle");
    // The first case shows that comparing file sizes would not be enough to find the damage; the
    // second covers a file of the wrong size.
    struct Case {
        const char* what;
        bool keep_size;
    } cases[] = {{"same size, garbage inside", true}, {"cut short", false}};
    for (const Case& c : cases) {
        DownloadManager m(cache_, local_options());
        // Both cases share one folder, so the entry healed by the first must go. Otherwise the
        // second would start with a cache hit and count one download too few.
        m.clear_cache();
        int hits = server_.total_hits();
        ASSERT_FALSE(fetch(m, url, 1)->failed());
        auto files = cache_files();
        ASSERT_EQ(files.size(), 1u);
        auto path = cache_ / files[0];
        auto size = fs::file_size(path);
        // The temporary stream closes at the end of this statement, so the damage is on disk
        // before the next fetch reads the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << std::string(c.keep_size ? size : size / 2, 'z');

        auto r = fetch(m, url, 1);
        EXPECT_FALSE(r->failed()) << c.what << ": " << r->error();
        EXPECT_FALSE(r->from_cache()) << c.what;
        // One download filled the cache and one replaced the damaged file; the fetch after this
        // adds none.
        EXPECT_EQ(server_.total_hits(), hits + 2) << c.what;
        auto healed = fetch(m, url, 1);
        EXPECT_TRUE(healed->from_cache()) << c.what;
    }
}

TEST_F(DownloadTest, UnusableCacheFolderStillDownloads) {
    fs::create_directories(cache_.parent_path());
    // A plain file at the folder's path keeps the folder from being created, whatever rights the
    // user running the tests has.
    std::ofstream(cache_) << "a file where the folder should be";
    DownloadManager m(cache_, local_options());
    EXPECT_FALSE(m.cache_ready());
    EXPECT_NE(m.cache_error().find(cache_.string()), std::string::npos) << m.cache_error();
    auto r = fetch(m, server_.url("/level.bundle"), 1);
    EXPECT_FALSE(r->failed()) << r->error();
    EXPECT_FALSE(m.is_cached(server_.url("/level.bundle"), 1));
    // With the file out of the way, the next update() sets up the cache in the same manager,
    // without a restart.
    fs::remove(cache_);
    m.update();
    EXPECT_TRUE(m.cache_ready()) << "the cache comes up once its folder can be made";
}

TEST_F(DownloadTest, ShuttingDownFailsWhatIsStillRunning) {
    server_.route(
        "/slow.bundle",
        Response{.mode = Response::Mode::trickle, .body = level_bundle(), .chunk = 256, .pause = 20ms});
    // Declared outside the block because the requests must outlive the manager, whose destruction
    // is what fails them.
    std::shared_ptr<DownloadRequest> running, queued;
    {
        DownloadManager m(cache_, local_options());
        running = m.request(server_.url("/slow.bundle"), 1);
        m.update();
        // Requested after the last update, so the manager is destroyed before this request has had
        // one. The other request has had its turn, which covers both stages.
        queued = m.request(server_.url("/level.bundle"), 1);
    }
    for (const auto& r : {running, queued}) {
        EXPECT_TRUE(r->done() && r->failed());
        EXPECT_NE(r->error().find("shut down"), std::string::npos) << r->error();
    }
}

TEST_F(DownloadTest, PackedBundleDownloadsAndOpens) {
    fs::path content = cache_.parent_path() / "net_packed_content";
    // A failed ASSERT returns before the cleanup at the end of the test, so files left by such a
    // run are cleared first.
    fs::remove_all(content);
    fs::create_directories(content / "scenes");
    std::ofstream(content / "scenes" / "Level9.json") << R"({"objects": []})";
    fs::path packed = content.parent_path() / "net_packed.bundle";
    std::string error;
    // Uses the engine's own packer instead of the test archive builder, to show that what it
    // writes is accepted by the download path.
    ASSERT_TRUE(engine::pack_bundle(content, packed, &error)) << error;
    std::ifstream in(packed, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    server_.route("/packed.bundle", Response{.body = bytes});

    DownloadManager m(cache_, local_options());
    auto r = fetch(m, server_.url("/packed.bundle"), 1);
    ASSERT_FALSE(r->failed()) << r->error();
    EXPECT_EQ(r->bundle()->scene_name(0), "Level9");
    fs::remove_all(content);
    fs::remove(packed);
}

}  // namespace
