#include "app/preference_retry.hpp"

#include "app/save_failure_notice.hpp"

namespace app {

PreferenceRetry::PreferenceRetry(engine::World& world, engine::PreferenceStore& store)
    : world_(world), store_(store) {
    world_.add_system(engine::Phase::end_of_frame, this);
}

PreferenceRetry::~PreferenceRetry() {
    world_.remove_system(this);
}

void PreferenceRetry::run(engine::World&, engine::Phase) {
    if (!store_.saving_failed()) {
        frames_ = 0;
        return;
    }
    // The player would otherwise go on playing and lose what he wins without knowing.
    show_save_failure(world_);
    if (++frames_ < frames_between_tries) return;
    frames_ = 0;
    store_.retry_saving();
}

}  // namespace app
