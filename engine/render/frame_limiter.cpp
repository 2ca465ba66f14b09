/*
 * Sleeps until a stored deadline, then works out the next one from it, so small sleep errors do
 * not add up.
 */
#include "engine/render/frame_limiter.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {
namespace {

double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// With period 0.1 and previous 1.0, a frame at 1.05 gets 1.1, but one at 1.25 gets 1.35.
double FrameLimiter::next_deadline(double previous, double now, double period) {
    if (previous < 0) return now + period;
    const double next = previous + period;
    // More than a whole frame behind: start the schedule over from now.
    return next < now - period ? now + period : next;
}

double FrameLimiter::wait() {
    if (target_fps_ <= 0) {
        deadline_ = -1.0;
        return 0.0;
    }
    const double period = 1.0 / target_fps_;
    const double now = steady_seconds();
    if (deadline_ < 0) {
        deadline_ = now + period;
        return 0.0;
    }
    const double slept = deadline_ > now ? deadline_ - now : 0.0;
    if (slept > 0) std::this_thread::sleep_for(std::chrono::duration<double>(slept));
    // `now` was read before the sleep, so after sleeping the deadline stands in for the current
    // time.
    deadline_ = next_deadline(deadline_, std::max(now, deadline_), period);
    return slept;
}

}  // namespace engine
