/*
 * Checks that a DownloadTape recorded from a live DownloadManager can be played back by another
 * one without the server. Recording is attached with record_to() before the requests are made;
 * play_from() then answers matching requests from the tape, counting in updates rather than in
 * time. The main test compares what each request showed after every update in both runs, so the
 * two must make the same requests in the same order. The others play tapes built by hand to cover
 * requests without a usable recording and recorded changes of reachability.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "engine/net/net.hpp"
#include "tar_builder.hpp"
#include "test_http_server.hpp"

namespace fs = std::filesystem;
using engine::DownloadManager;
using engine::DownloadOptions;
using engine::DownloadRequest;
using engine::DownloadTape;
using net_test::Response;
using net_test::TestHttpServer;
using namespace std::chrono_literals;

namespace {

// Comes to 11776 bytes, or 12 chunks of 1024, so the slow route spreads it over several updates
// while the test stays short.
std::string small_bundle() {
    return net_test::make_bundle_tar(
        {"scenes/Level9.json"},
        {{"scenes/Level9.json", R"({"objects": []})"}, {"sounds/filler.raw", std::string(8 * 1024, 'f')}});
}

// The probe is fixed to true, so a loss of network seen in these tests must come from the tape.
DownloadOptions local_options() {
    DownloadOptions o;
    o.use_system_proxy = false;
    o.reachability_probe = [] { return true; };
    o.connect_timeout = 5s;
    return o;
}

// What a request showed after each update, as the game reads it.
struct Seen {
    std::uint64_t bytes;
    bool done, failed;
    std::string error;
    // Lets whole histories be compared as vectors, entry by entry and in length.
    bool operator==(const Seen&) const = default;
};

class DownloadTapeTest : public testing::Test {
  protected:
    void SetUp() override {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        live_cache_ = fs::path(testing::TempDir()) / ("tape_live_" + std::to_string(::getpid()) + "_" + name);
        // Playback gets a folder of its own, so it can't find a bundle that the live run cached.
        replay_cache_ =
            fs::path(testing::TempDir()) / ("tape_replay_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(live_cache_);
        fs::remove_all(replay_cache_);
    }
    void TearDown() override {
        server_.stop();
        fs::remove_all(live_cache_);
        fs::remove_all(replay_cache_);
    }

    // Updates until every request is done (bounded in real time), noting what each showed.
    static std::vector<std::vector<Seen>> run(DownloadManager& m,
                                              const std::vector<std::shared_ptr<DownloadRequest>>& rs) {
        // One history per request, in the order of rs. A request that finishes early keeps adding
        // entries until the last one is done, so all histories from one call have the same length.
        std::vector<std::vector<Seen>> seen(rs.size());
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        auto all_done = [&] {
            for (const auto& r : rs)
                if (!r->done()) return false;
            return true;
        };
        while (!all_done() && std::chrono::steady_clock::now() < deadline) {
            m.update();
            for (std::size_t i = 0; i < rs.size(); ++i)
                seen[i].push_back({rs[i]->bytes_received(), rs[i]->done(), rs[i]->failed(), rs[i]->error()});
            std::this_thread::sleep_for(1ms);
        }
        return seen;
    }

    TestHttpServer server_;
    fs::path live_cache_, replay_cache_;
};

TEST_F(DownloadTapeTest, PlaybackShowsWhatTheLiveRunShowedAtTheSameUpdatesWithoutTheNetwork) {
    const std::string body = small_bundle();
    server_.route("/slow.bundle",
                  Response{.mode = Response::Mode::trickle, .body = body, .chunk = 1024, .pause = 3ms});
    server_.route("/broken", Response{.status = 500, .body = "no"});
    const std::string good = server_.url("/slow.bundle"), bad = server_.url("/broken");

    DownloadTape tape;
    // Entry 0 is the slow bundle, 1 the broken one and 2 the repeated request served from the
    // cache.
    std::vector<std::vector<Seen>> live;
    {
        DownloadManager m(live_cache_, local_options());
        m.record_to(&tape);
        // A braced list is evaluated from left to right, so the good request is made first. The
        // checks on tape.requests below count on that order.
        live = run(m, {m.request(good, 1), m.request(bad, 1)});
        // Served from the cache the second time: the tape keeps that too.
        auto again = m.request(good, 1);
        auto seen_again = run(m, {again});
        live.push_back(seen_again[0]);
        // Ends the recording before the manager is destroyed, so the tape holds just the three
        // requests.
        m.record_to(nullptr);
    }
    ASSERT_EQ(tape.requests.size(), 3u);
    // The tape keeps the bundle's raw bytes, and none for a failed request.
    EXPECT_EQ(tape.requests[0].bundle, body);
    EXPECT_TRUE(tape.requests[1].bundle.empty());
    // The bytes are stored for a cache hit too, so playback needs neither the server nor a filled
    // cache.
    EXPECT_EQ(tape.requests[2].bundle, body);
    ASSERT_FALSE(tape.requests[2].states.empty());
    EXPECT_TRUE(tape.requests[2].states.back().from_cache);
    ASSERT_FALSE(live[0].empty());
    EXPECT_TRUE(live[0].back().done && !live[0].back().failed);
    EXPECT_TRUE(live[1].back().failed);

    server_.stop();  // the replay must not need it
    DownloadManager m(replay_cache_, local_options());
    m.play_from(tape);
    EXPECT_TRUE(m.playing_back());
    EXPECT_TRUE(m.cache_ready());
    auto r0 = m.request(good, 1);
    auto r1 = m.request(bad, 1);
    // The same number of updates as live, so each change shows at the update it showed then.
    std::vector<std::vector<Seen>> replayed(2);
    // No sleep is needed between updates, since the tape advances with their number and not with
    // time.
    for (std::size_t u = 0; u < live[0].size(); ++u) {
        m.update();
        replayed[0].push_back({r0->bytes_received(), r0->done(), r0->failed(), r0->error()});
        if (u < live[1].size())
            replayed[1].push_back({r1->bytes_received(), r1->done(), r1->failed(), r1->error()});
    }
    EXPECT_EQ(replayed[0], live[0]);
    EXPECT_EQ(replayed[1], live[1]);
    ASSERT_NE(r0->bundle(), nullptr);
    EXPECT_EQ(r0->bundle()->scene_name(0), "Level9");
    EXPECT_EQ(r1->bundle(), nullptr);

    // The same address and version a second time gets the later recording, the one that came from
    // the cache, although the replay folder holds no entry.
    auto r2 = m.request(good, 1);
    std::vector<Seen> replayed_again;
    for (std::size_t u = 0; u < live[2].size(); ++u) {
        m.update();
        replayed_again.push_back({r2->bytes_received(), r2->done(), r2->failed(), r2->error()});
    }
    EXPECT_EQ(replayed_again, live[2]);
    EXPECT_TRUE(r2->from_cache());
    // Playback writes nothing to its cache folder.
    EXPECT_FALSE(m.is_cached(good, 1));
}

TEST_F(DownloadTapeTest, RequestTheTapeDoesNotHoldFailsAndSaysSo) {
    DownloadTape tape;
    // The recorded bytes are not an archive, so a matching request gets as far as opening the
    // bundle and fails there.
    tape.requests.push_back(
        {"http://127.0.0.1:1/a.bundle", 1, {{2, 10, 10, true, false, false, ""}}, "not a tar"});
    struct Case {
        const char* name;
        std::string url;
        std::uint32_t version;
        std::string error;
    } cases[] = {
        {"OtherAddress", "http://127.0.0.1:1/b.bundle", 1, "no recorded result"},
        {"OtherVersion", "http://127.0.0.1:1/a.bundle", 2, "no recorded result"},
        // The address the tape holds, but its bytes are no bundle: refused, as a live one would be.
        {"DamagedRecording", "http://127.0.0.1:1/a.bundle", 1, "recorded bundle does not open"},
    };
    for (const Case& c : cases) {
        DownloadManager m(replay_cache_, local_options());
        m.play_from(tape);
        auto r = m.request(c.url, c.version);
        // Counted in updates, as playback waits for no network; five are plenty to reach the end
        // of this recording.
        for (int i = 0; i < 5 && !r->done(); ++i) m.update();
        ASSERT_TRUE(r->done()) << c.name;
        EXPECT_TRUE(r->failed()) << c.name;
        EXPECT_NE(r->error().find(c.error), std::string::npos) << c.name << ": " << r->error();
        // One request too many is refused as well.
        auto extra = m.request(tape.requests[0].url, 1);
        m.update();
        EXPECT_TRUE(extra->failed()) << c.name;
    }
}

TEST_F(DownloadTapeTest, PlaybackReportsTheRecordedReachabilityFromItsUpdateOn) {
    DownloadTape tape;
    tape.reachability = {{1, true}, {3, false}, {5, true}};
    DownloadManager m(replay_cache_, local_options());
    m.play_from(tape);
    // An entry holds from its update until the next one takes over: updates 1 and 2 report true, 3
    // and 4 false, 5 and 6 true.
    const bool expected[] = {true, true, false, false, true, true};
    for (bool e : expected) {
        m.update();
        EXPECT_EQ(m.reachable(), e);
    }
}

}  // namespace
