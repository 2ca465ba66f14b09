/*
 * Decides whether the device has a usable network from the system's interface list, and keeps that
 * answer for a refresh interval. A forced state is returned ahead of the kept answer and leaves it
 * untouched, so lifting the force can bring back an earlier result that is still fresh.
 */
#include "engine/net/reachability.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdint>

namespace engine {

namespace {

bool routable(const sockaddr* addr) {
    // An interface can be listed without an address.
    if (!addr) return false;
    if (addr->sa_family == AF_INET) {
        auto* in = reinterpret_cast<const sockaddr_in*>(addr);
        std::uint32_t host = ntohl(in->sin_addr.s_addr);
        return (host >> 24) != 127 && (host >> 16) != 0xa9fe && host != 0;
    }
    if (addr->sa_family == AF_INET6) {
        auto* in6 = reinterpret_cast<const sockaddr_in6*>(addr);
        const unsigned char* b = in6->sin6_addr.s6_addr;
        bool link_local = b[0] == 0xfe && (b[1] & 0xc0) == 0x80;
        return !link_local && !IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr) &&
               !IN6_IS_ADDR_UNSPECIFIED(&in6->sin6_addr);
    }
    return false;
}

}  // namespace

bool has_network_interface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        unsigned flags = i->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
            found = routable(i->ifa_addr);
    }
    freeifaddrs(list);
    return found;
}

Reachability::Reachability(Probe probe, std::chrono::milliseconds refresh)
    : probe_(std::move(probe)), refresh_(refresh) {}

bool Reachability::reachable() const {
    if (forced_) return *forced_;
    auto now = std::chrono::steady_clock::now();
    // An empty asked_at_ makes the first unforced call probe at once.
    if (!asked_at_ || now - *asked_at_ >= refresh_) {
        last_ = probe_ ? probe_() : false;
        asked_at_ = now;
    }
    return last_;
}

}  // namespace engine
