#include "engine/core/routine.hpp"

#include "engine/core/world.hpp"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

namespace detail {
void set_wait(Routine::promise_type& p, RoutineWait::Kind kind, double seconds) {
    p.wait = RoutineWait{};
    p.wait.kind = kind;
    const Time& t = p.world->time();
    switch (kind) {
        case RoutineWait::Kind::next_frame:
            p.wait.frame = t.frame();
            break;
        case RoutineWait::Kind::game_seconds:
            p.wait.target = t.time() + seconds;
            break;
        case RoutineWait::Kind::real_seconds:
            p.wait.target = t.real_time() + seconds;
            break;
        default:
            break;
    }
}
}  // namespace detail

bool Routine::ChildAwaiter::await_suspend(handle_type parent) {
    World* w = parent.promise().world;
    child.promise().world = w;
    child.promise().owner = parent.promise().owner;
    // The child runs now, up to its first wait, and is then resumed by the world on the parent's
    // behalf; the parent waits for it to end. The child's frame belongs to this awaiter.
    child.resume();
    if (child.done()) return false;
    w->adopt_child_routine(child);
    parent.promise().wait = RoutineWait{};
    parent.promise().wait.kind = RoutineWait::Kind::child;
    parent.promise().wait.child = child;
    return true;
}

}  // namespace engine
