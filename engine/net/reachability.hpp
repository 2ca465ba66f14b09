#pragma once
#include <chrono>
#include <functional>
#include <optional>

namespace engine {

// True when some network interface other than loopback is up and running with a routable address
// (IPv4 link-local 169.254/16 and IPv6 fe80::/10 do not count). This is what a phone's "has network"
// amounts to: it says nothing about whether a given server answers.
bool has_network_interface();

// Whether the network can be reached: the real detection, asked at most once per refresh interval,
// unless forced on or off (the QA console's "net online" / "net offline").
class Reachability {
  public:
    using Probe = std::function<bool()>;

    explicit Reachability(Probe probe = has_network_interface,
                          std::chrono::milliseconds refresh = std::chrono::seconds(3));

    bool reachable() const;
    void force(std::optional<bool> state) { forced_ = state; }
    std::optional<bool> forced() const { return forced_; }

  private:
    Probe probe_;
    std::chrono::milliseconds refresh_;
    std::optional<bool> forced_;
    mutable bool last_ = false;
    mutable std::optional<std::chrono::steady_clock::time_point> asked_at_;
};

}  // namespace engine
