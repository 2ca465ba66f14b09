#pragma once
// Work on threads of their own that a frame never waits to end. A future from std::async joins its
// thread when it goes, and a thread that has handed over its result may still be freeing its own
// memory, or waiting for a processor that busy workers hold: that join lands in whatever frame
// drops the future. Here the future is only a result; the owner waits for its unfinished tasks
// when it goes.
#include <condition_variable>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace engine {

class DetachedTasks {
  public:
    DetachedTasks() = default;
    DetachedTasks(const DetachedTasks&) = delete;
    DetachedTasks& operator=(const DetachedTasks&) = delete;
    ~DetachedTasks() { wait_all(); }

    template <class Fn>
    auto run(Fn fn) -> std::future<std::invoke_result_t<Fn&>> {
        using R = std::invoke_result_t<Fn&>;
        auto promise = std::make_shared<std::promise<R>>();
        std::future<R> result = promise->get_future();
        {
            std::lock_guard lock(state_->mutex);
            ++state_->running;
        }
        std::thread([state = state_, promise, task = std::optional<Fn>(std::move(fn))]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    (*task)();
                    promise->set_value();
                } else {
                    promise->set_value((*task)());
                }
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
            task.reset();  // what the task holds goes here, on its own thread
            std::lock_guard lock(state->mutex);
            --state->running;
            state->done.notify_all();
        }).detach();
        return result;
    }

    // Waits until every task started so far has ended.
    void wait_all() {
        std::unique_lock lock(state_->mutex);
        state_->done.wait(lock, [this] { return state_->running == 0; });
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        int running = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
