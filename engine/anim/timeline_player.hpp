#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/timeline_state.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace engine {

// Plays a timeline on the scene in game time: switches objects, moves them, calls bindings and
// starts sounds. Targets and bindings are looked up each time it starts from the beginning.
class timeline_player : public Component {
  public:
    AssetRef timeline;
    bool play_on_start = false;
    anim::WrapMode wrap = anim::WrapMode::hold;

    void start();

    void play();
    // Holds the current frame.
    void pause();
    // Rewinds and puts back every object the timeline switched.
    void stop();

    bool is_playing() const { return state_ && state_->playing(); }
    bool is_paused() const { return state_ && state_->paused(); }
    float time() const { return state_ ? state_->time() : 0.0f; }

    // One animation step: called by the animation system with the game delta.
    void advance(float dt);

  private:
    class Applier;
    friend class Applier;

    bool load();
    void resolve();
    GameObject* find(const std::string& path) const;

    std::shared_ptr<const anim::Timeline> asset_;
    std::optional<anim::TimelineState> state_;
    bool failed_ = false;
    std::vector<ObjectRef> activation_targets_;
    std::vector<char> saved_active_;
    std::vector<char> saved_;
    std::vector<ObjectRef> transform_targets_;
    // Shared so that a signal's bindings stay alive while they run, even when one of them stops
    // or restarts this player and the bindings are resolved anew.
    std::shared_ptr<std::vector<std::vector<Binding>>> signal_bindings_;
    std::vector<ObjectRef> cue_targets_;
};

void register_timeline_player();

}  // namespace engine
