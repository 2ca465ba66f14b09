#include "game/session/clock_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {

std::string two_digits(long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02lld", v < 0 ? "-" : "", v < 0 ? -v : v);
    return buf;
}

std::string clock_text(float totalSeconds) {
    long long minutes = static_cast<long long>(std::floor(totalSeconds / 60.0f));
    // fmod keeps the dividend's sign; nearbyint rounds halves to the even neighbour.
    long long seconds =
        static_cast<long long>(std::nearbyint(static_cast<double>(std::fmod(totalSeconds, 60.0f))));
    if (seconds == 60) {
        seconds = 0;
        minutes += 1;
    }
    return "time " + two_digits(minutes) + ":" + two_digits(seconds);
}

}  // namespace game
