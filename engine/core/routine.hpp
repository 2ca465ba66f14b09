#pragma once
// Resumable routines: C++20 coroutines that a component starts on itself and the world resumes
// once per frame after the delayed calls (or when their wait is over).
//
//   Routine fade() {
//       co_await wait_seconds(2);        // game time: held while the time scale is 0
//       co_await wait_real_seconds(1);   // real time
//       co_await next_frame();
//       co_await wait_until([this] { return done; });
//       co_await other_routine();        // runs the other routine to its end
//   }
#include <coroutine>
#include <exception>
#include <functional>

#include "engine/core/handle.hpp"

namespace engine {

class World;

struct RoutineWait {
    enum class Kind { none, next_frame, game_seconds, real_seconds, until, child };
    Kind kind = Kind::none;
    double target = 0.0;
    uint64_t frame = 0;
    std::function<bool()> condition;
    std::coroutine_handle<> child;
};

class Routine {
  public:
    struct promise_type {
        World* world = nullptr;
        SlotId owner;
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Routine frames are kept for reuse by size once they end, so starting a routine in a
        // steady frame (an enemy's delayed walk or run) takes the memory of one that ended
        // instead of allocating.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using handle_type = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(handle_type h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    handle_type release() {
        auto h = h_;
        h_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine inside another starts it at once and resumes the outer one when it ends.
    struct ChildAwaiter {
        handle_type child;
        ChildAwaiter(handle_type c) : child(c) {}
        ChildAwaiter(const ChildAwaiter&) = delete;
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(handle_type parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter(release()); }

  private:
    handle_type h_;
};

namespace detail {
void set_wait(Routine::promise_type& p, RoutineWait::Kind kind, double seconds);
}

struct next_frame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const {
        detail::set_wait(h.promise(), RoutineWait::Kind::next_frame, 0);
    }
    void await_resume() const noexcept {}
};

struct wait_seconds {
    double seconds;
    explicit wait_seconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const {
        detail::set_wait(h.promise(), RoutineWait::Kind::game_seconds, seconds);
    }
    void await_resume() const noexcept {}
};

struct wait_real_seconds {
    double seconds;
    explicit wait_real_seconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const {
        detail::set_wait(h.promise(), RoutineWait::Kind::real_seconds, seconds);
    }
    void await_resume() const noexcept {}
};

struct wait_until {
    std::function<bool()> condition;
    explicit wait_until(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::handle_type h) {
        h.promise().wait.kind = RoutineWait::Kind::until;
        h.promise().wait.condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
