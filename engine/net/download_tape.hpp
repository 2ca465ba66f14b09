#pragma once
// What the downloads of one run looked like to the game, update by update: every request in the
// order it was made, each change of what it reported (bytes, length, done, failure), the bundle's
// bytes when it succeeded, and the reachability the game saw. A live DownloadManager can record a
// tape; a replay's manager plays one back instead of using the network or the cache, so the replay
// sees the same downloads at the same frames whatever the network does now.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct DownloadTape {
    struct State {
        std::uint64_t update = 0;  // the manager's update (1 = the first) that made it visible
        std::uint64_t bytes = 0;
        std::optional<std::uint64_t> expected;
        bool done = false;
        bool failed = false;
        bool from_cache = false;
        std::string error;
    };
    struct Request {
        std::string url;
        std::uint32_t version = 0;
        std::vector<State> states;
        std::string bundle;  // the archive's bytes, when it succeeded
    };
    struct Reach {
        std::uint64_t update = 0;
        bool reachable = true;
    };

    std::vector<Request> requests;
    std::vector<Reach> reachability;  // changes only, the first at the first update
};

}  // namespace engine
