// The download fault matrix: a hostile or broken bundle server on 127.0.0.1, and everything a
// bundle archive can carry that must never be taken. Each case ends either in the error panel with
// nothing loaded, or in a correct load; the bundle cached before it is still served, and nothing is
// written outside the data folder.
#include <zlib.h>

#include <set>

#include "download_harness.hpp"
#include "tar_builder.hpp"

namespace download_test {
namespace {

using net_test::Response;
using net_test::TarEntry;

// An absolute path an archive may name; it must never come to exist.
std::string escape_target() {
    // The process id keeps test programs that run side by side off each other's file. Within one
    // process every call gives the same path, so the AbsolutePath case and the check at the end of
    // the test speak of the same file.
    return (std::filesystem::temp_directory_path() /
            ("herocity-escape-" + std::to_string(::getpid()) + ".json"))
        .string();
}

std::string manifest(const std::vector<std::string>& scenes, const std::vector<std::string>& files) {
    return net_test::manifest_json(scenes, files);
}

// The object "Arrived" is the marker of a load: the test looks for /Arrived after a correct load
// and for its absence after a fault.
const char* good_scene = R"({"objects": [{"name": "Arrived"}]})";

// A bundle of one scene "Good" plus the given entries, which the manifest also lists.
std::string with_entries(const std::vector<TarEntry>& extra, bool list_them = true) {
    // With list_them false the extra entries travel in the archive but not in the manifest.
    // FileTheManifestLacks needs that mismatch, and DuplicateEntry needs it so that its name is
    // not listed twice.
    std::vector<std::string> files = {"scenes/Good.json"};
    if (list_them)
        for (const TarEntry& e : extra) files.push_back(e.name);
    // The sound manifest and scene come first and the extras last, so a faulty entry sits behind
    // content that is good in itself.
    std::vector<TarEntry> entries = {{"manifest.json", manifest({"scenes/Good.json"}, files)},
                                     {"scenes/Good.json", good_scene}};
    entries.insert(entries.end(), extra.begin(), extra.end());
    return net_test::make_tar(entries);
}

std::string one_scene(const std::string& text) {
    return net_test::make_tar({{"manifest.json", manifest({"scenes/Good.json"}, {"scenes/Good.json"})},
                               {"scenes/Good.json", text}});
}

// Compresses the whole input in one call and returns an empty string if zlib cannot be set up.
std::string gzip(const std::string& raw) {
    z_stream z{};
    // 31: a gzip wrapper around the deflate stream.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // The bound depends on the stream's settings, so it is asked for after the setup. A buffer of
    // that size lets the single Z_FINISH call below write the entire stream without a loop.
    std::string out(deflateBound(&z, raw.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    // zlib counts input in uInt. The largest input here is four entries of 30 MiB, about 120 MiB,
    // which fits in 32 bits.
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the buffer from the worst-case bound to the bytes written; otherwise zero bytes would
    // trail the gzip stream.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Response plain(std::string body) {
    return Response{.body = std::move(body)};
}

struct Case {
    const char* name;
    // Called inside the running test, not when the table is built: the redirect cases need the
    // address of a live server, and the large bodies exist only while their own case runs.
    std::function<Response(const net_test::TestHttpServer&)> response;
    const char* loads = nullptr;  // the scene a correct load ends in; null: the error panel
};

// Game is a plain fixture, so the parameter comes in through WithParamInterface rather than
// TestWithParam.
class DownloadFaultMatrix : public Game, public testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        // Must come before Game::SetUp, whose start() copies the limit into the runtime's options;
        // set later, it would have no effect on this runtime.
        download_time_limit_ = 1.5;  // the trickle and the stall fail in seconds, not minutes
        Game::SetUp();
    }
};

// Caches a good bundle first, then aims the menu's downloader at the case's answer and waits for
// one of the two endings. The checks after the branch hold for both endings.
TEST_P(DownloadFaultMatrix, EndsInTheErrorPanelOrACorrectLoadAndKeepsTheCache) {
    // A bundle the cache already holds, which no fault may spoil.
    server_.route("/kept.bundle", Response{.body = packed_level()});
    const std::string kept = server_.url("/kept.bundle");
    {
        // Goes to the download manager directly, not through the menu's downloader, so filling the
        // cache loads no scene and leaves the error panel untouched.
        auto r = downloads().request(kept, 1);
        ASSERT_TRUE(run_until([&] { return r->done(); })) << "the good bundle did not arrive";
        ASSERT_FALSE(r->failed()) << r->error();
    }
    ASSERT_TRUE(downloads().is_cached(kept, 1));

    // Registered for every case, though only RedirectToTheBundle leads here. It has a route of its
    // own so that the redirect has somewhere other than /bad.bundle to end.
    server_.route("/kept-good", plain(with_entries({})));
    server_.route("/bad.bundle", GetParam().response(server_));
    downloader().url2 = server_.url("/bad.bundle");
    downloader().LoadLevel(1);
    const char* loads = GetParam().loads;
    if (loads) {
        ASSERT_TRUE(run_until([&] { return scene() == loads; })) << "no load of " << loads;
        EXPECT_TRUE(exists("/Arrived"));
        EXPECT_FALSE(active("/Downloader/Error"));
    } else {
        ASSERT_TRUE(run_until([&] { return active("/Downloader/Error"); })) << "no error panel";
        frames(120);  // past the loading routine's one-second wait
        EXPECT_EQ(scene(), "MainMenu");
        // The downloader can still be reached here because the main menu is still the active
        // scene. The branch for a correct load does not ask for it, as the scene has changed by
        // then.
        EXPECT_FALSE(downloader().assetBundle);
        EXPECT_EQ(engine::loaded_bundle_count(world()), 0u);
        EXPECT_FALSE(active("/Downloader/LoadingScreen"));
        EXPECT_FALSE(downloads().is_cached(downloader().url2, 1));
        EXPECT_FALSE(exists("/Arrived"));
    }
    // The game goes on, the kept bundle is still served from the cache, and nothing got out.
    const uint64_t frame = world().time().frame();
    // Each step must advance the frame counter by exactly one, so three steps from frame n must
    // end at n + 3.
    frames(3);
    EXPECT_EQ(world().time().frame(), frame + 3);
    EXPECT_TRUE(downloads().is_cached(kept, 1));
    EXPECT_TRUE(downloads().cache_error().empty()) << downloads().cache_error();
    EXPECT_FALSE(std::filesystem::exists(escape_target()));
    // This is where both traversal names would land if joined to the data folder: "../escape.json"
    // directly, and "scenes/../../escape.json" because "scenes/.." cancels out and leaves the same
    // path.
    EXPECT_FALSE(std::filesystem::exists(data_.parent_path() / "escape.json"));
    // Catches escapes that stay inside the data folder: "../escape.json" taken from
    // data_/downloads would give data_/escape.json, which has none of the expected prefixes. The
    // iterator does not follow directory links by default, so a link shows up as an entry itself.
    for (const auto& e : std::filesystem::recursive_directory_iterator(data_)) {
        const std::string rel = std::filesystem::relative(e.path(), data_).string();
        EXPECT_TRUE(rel.starts_with("downloads") || rel.starts_with("logs") || rel.starts_with("navmesh"))
            << "written in the data folder: " << rel;
        EXPECT_FALSE(e.is_symlink()) << rel;
    }
}

// The last argument turns each case's name into the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Matrix, DownloadFaultMatrix,
    testing::Values(
        // What the server answers.
        Case{"ServerError500", [](auto&) { return Response{.status = 500, .body = packed_level()}; }},
        Case{"NoContent204", [](auto&) { return Response{.status = 204}; }},
        Case{"LengthLongerThanTheBody",
             [](auto&) {
                 // Promises 100 bytes that never come, so what arrives is a complete archive and
                 // only the announced length shows that something is wrong.
                 return Response{.body = packed_level(), .content_length = packed_level().size() + 100};
             }},
        Case{"LengthShorterThanTheBody",
             [](auto&) {
                 // The opposite lie: a client that believes the length has just half of the
                 // archive.
                 return Response{.body = packed_level(), .content_length = packed_level().size() / 2};
             }},
        Case{"TenGigabyteClaim",
             [](auto&) { return Response{.body = packed_level(), .content_length = 10ull << 30}; }},
        Case{"TrickleForEver",
             [](auto&) {
                 // 25 bytes every 100 ms is 250 bytes a second, so the 1 MiB body would take over
                 // an hour. Data keeps arriving, so a limit on silence alone would not end it; the
                 // fixture's 1.5 seconds do.
                 return Response{.mode = Response::Mode::trickle,
                                 .body = std::string(1 << 20, 't'),
                                 .chunk = 25,
                                 .pause = std::chrono::milliseconds(100)};
             }},
        Case{"StallAfterTheHeaders",
             [](auto&) { return Response{.mode = Response::Mode::stall, .body = packed_level()}; }},
        Case{"RedirectToFile",
             [](auto&) { return Response{.status = 302, .location = "file:///etc/hostname"}; }},
        Case{"RedirectToFtp",
             [](auto&) { return Response{.status = 301, .location = "ftp://127.0.0.1/level.bundle"}; }},
        Case{"RedirectLoop",
             [](auto& s) { return Response{.status = 302, .location = s.url("/bad.bundle")}; }},
        Case{"HtmlPageWithStatus200",
             [](auto&) {
                 // The transfer itself succeeds here, so the fault can be found only by looking at
                 // the body.
                 return plain("<!DOCTYPE html><html><body><h1>Welcome to our portal</h1></body></html>");
             }},
        Case{"HeaderFlood", [](auto&) { return Response{.body = packed_level(), .header_flood = 1 << 20}; }},
        // What the archive carries.
        Case{"GzipBombOneEntry",
             [](auto&) {
                 // 40 MiB of zeros shrink to a tiny fraction on the wire, so the size of the
                 // download gives no warning.
                 return plain(gzip(with_entries({{"sounds/zeros.raw", std::string(40u << 20, '\0')}})));
             }},
        Case{"GzipBombManyEntries",
             [](auto&) {
                 // Each entry is smaller than the 40 MiB of the single-entry bomb, but together
                 // they unpack to 120 MiB, so it is the sum that is large.
                 std::vector<TarEntry> entries;
                 for (int i = 0; i < 4; ++i)
                     entries.push_back(
                         {"sounds/zeros" + std::to_string(i) + ".raw", std::string(30u << 20, '\0')});
                 return plain(gzip(with_entries(entries)));
             }},
        Case{"EntrySizeLies",
             [](auto&) {
                 // The last field is the size the tar header claims: 1 TiB, for an entry that
                 // holds the four bytes "tiny".
                 return plain(with_entries({{"sounds/s.raw", "tiny", '0', {}, std::uint64_t(1) << 40}}));
             }},
        Case{"TraversalUp",
             [](auto&) {
                 // The manifest lists this name too, as in the other path and link cases, so the
                 // entry cannot be refused merely for being unlisted.
                 return plain(with_entries({{"../escape.json", "{}"}}));
             }},
        Case{"TraversalInside",
             [](auto&) {
                 // Starts with an ordinary folder, so a check of the first path component alone
                 // would let it through.
                 return plain(with_entries({{"scenes/../../escape.json", "{}"}}));
             }},
        Case{"AbsolutePath",
             [](auto&) {
                 // Joining an absolute path to a folder with std::filesystem drops the folder, so
                 // this name would be written exactly where it says.
                 return plain(with_entries({{escape_target(), "{}"}}));
             }},
        Case{"SymbolicLink",
             [](auto&) {
                 return plain(with_entries({{"scenes/Link.json", "", '2', "/etc/passwd"}}));
             }},
        Case{"HardLink",
             [](auto&) {
                 // The link points at a file of the same archive, so its target gives no reason to
                 // refuse it; its entry type does.
                 return plain(with_entries({{"scenes/Hard.json", "", '1', "scenes/Good.json"}}));
             }},
        Case{"CharacterDevice",
             [](auto&) {
                 return plain(with_entries({{"sounds/null", "", '3'}}));
             }},
        Case{"Fifo",
             [](auto&) {
                 return plain(with_entries({{"sounds/pipe", "", '6'}}));
             }},
        Case{"DuplicateEntry",
             [](auto&) {
                 // The second copy has an empty object list, so if it replaced the first, the
                 // scene would load without "Arrived".
                 return plain(with_entries({{"scenes/Good.json", R"({"objects": []})"}}, false));
             }},
        // The manifest.
        Case{"NoManifest",
             [](auto&) {
                 return plain(net_test::make_tar({{"scenes/Good.json", good_scene}}));
             }},
        Case{"ManifestNotJson",
             [](auto&) {
                 return plain(net_test::make_tar(
                     {{"manifest.json", "{\"format\": "}, {"scenes/Good.json", good_scene}}));
             }},
        Case{"ManifestNamesAMissingFile",
             [](auto&) {
                 // The manifest promises a file the archive does not hold; FileTheManifestLacks is
                 // the reverse.
                 return plain(
                     net_test::make_tar({{"manifest.json", manifest({"scenes/Good.json"},
                                                                    {"scenes/Good.json", "anim/gone.json"})},
                                         {"scenes/Good.json", good_scene}}));
             }},
        Case{"FileTheManifestLacks",
             [](auto&) {
                 return plain(with_entries({{"sounds/extra.raw", "x"}}, false));
             }},
        Case{
            "ManifestHugeNumber",
            [](auto&) {
                // 1e400 is valid JSON syntax but beyond the largest double, about 1.8e308.
                return plain(net_test::make_tar(
                    {{"manifest.json",
                      R"({"format": "herocity-bundle", "version": 1e400, "scenes": ["scenes/Good.json"], "files": ["scenes/Good.json"]})"},
                     {"scenes/Good.json", good_scene}}));
            }},
        Case{"ManifestDeepNesting",
             [](auto&) {
                 // The brackets balance, so the syntax is sound and the depth is what strains a
                 // parser: a recursive one would use a stack frame for each of the 5000 levels.
                 return plain(
                     net_test::make_tar({{"manifest.json", std::string(5000, '[') + std::string(5000, ']')},
                                         {"scenes/Good.json", good_scene}}));
             }},
        // The scenes.
        Case{"SceneNotJson", [](auto&) { return plain(one_scene("{\"objects\": [")); }},
        Case{"SceneHugeNumber",
             [](auto&) {
                 return plain(one_scene(R"({"objects": [{"name": "Far", "position": [1e400, 0, 0]}]})"));
             }},
        Case{
            "SceneHugeIntField",
            [](auto&) {
                // Unlike 1e400, 1e300 fits in a double, so the number can be parsed; it is far
                // outside the range of any integer type and fails only when it is to become one.
                return plain(one_scene(
                    R"({"objects": [{"name": "S", "components": [{"type": "gamecontroller", "coins": 1e300}]}]})"));
            }},
        Case{"SceneDeepNesting",
             [](auto&) {
                 // Each round opens an object and its children array, so 3000 rounds nest 6000
                 // levels deep. The second loop closes as many, which keeps the text well formed.
                 std::string deep;
                 for (int i = 0; i < 3000; ++i) deep += R"({"name": "n", "children": [)";
                 deep += R"({"name": "leaf"})";
                 for (int i = 0; i < 3000; ++i) deep += "]}";
                 return plain(one_scene(R"({"objects": [)" + deep + "]}"));
             }},
        // And the loads that must work.
        Case{"RedirectToTheBundle",
             [](auto& s) { return Response{.status = 302, .location = s.url("/kept-good")}; }, "Good"},
        Case{"GzipBundle", [](auto&) { return plain(gzip(with_entries({}))); }, "Good"}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace download_test
