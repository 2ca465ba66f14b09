#include "engine/core/routine.hpp"

#include "engine/core/world.hpp"

namespace engine {

namespace {

// Free routine frames by size class (64-byte steps up to 4 KiB), each list threaded through the
// frames themselves. Per thread: routines live and die on the thread of their world.
constexpr std::size_t frame_step = 64;
constexpr std::size_t frame_classes = 64;

struct FreeFrame {
    FreeFrame* next;
};

thread_local FreeFrame* free_frames[frame_classes] = {};

std::size_t frame_class(std::size_t size) {
    return (size + frame_step - 1) / frame_step;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = frame_class(size);
    if (c >= frame_classes) return ::operator new(size);
    if (FreeFrame* f = free_frames[c]) {
        free_frames[c] = f->next;
        return f;
    }
    const std::size_t bytes = c * frame_step;
    return ::operator new(bytes);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = frame_class(size);
    if (c >= frame_classes) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = free_frames[c];
    free_frames[c] = f;
}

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
