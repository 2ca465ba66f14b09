#pragma once
#include <memory>
#include <vector>

#include "engine/anim/timeline.hpp"

namespace engine::anim {

// What a timeline asks of the scene. Indices are into the Timeline's track and item lists.
class TimelineSink {
  public:
    virtual ~TimelineSink() = default;
    virtual void set_active(int /*activation_track*/, bool /*on*/) {}
    // Put the object back as it was before the timeline first switched it.
    virtual void restore_active(int /*activation_track*/) {}
    // Only the channels the track has keys for apply: see track.position and track.rotation.
    virtual void set_transform(int /*transform_track*/, const TransformTrack& /*track*/,
                               const Vec3& /*position*/, const Quat& /*rotation*/) {}
    virtual void fire_signal(const Signal& /*signal*/) {}
    virtual void play_cue(const AudioCue& /*cue*/) {}
};

// At the end, hold keeps the last frame (and goes on reporting it); none stops and rewinds.
enum class WrapMode { hold, none };

// One player's run of a shared timeline, in the time it is given (game time).
class TimelineState {
  public:
    explicit TimelineState(std::shared_ptr<const Timeline> timeline, WrapMode wrap = WrapMode::hold);

    const Timeline& timeline() const { return *timeline_; }
    WrapMode wrap() const { return wrap_; }
    void set_wrap(WrapMode w) { wrap_ = w; }

    // From stopped, starts at time 0; from paused, resumes; while playing, nothing.
    void play();
    // Holds the current time and every switched object until play.
    void pause();
    // Rewinds to 0 and restores every object the timeline switched.
    void stop(TimelineSink& sink);

    bool playing() const { return mode_ == Mode::playing; }
    bool paused() const { return mode_ == Mode::paused; }
    float time() const { return time_; }
    // Reached the end (only while holding).
    bool finished() const { return mode_ == Mode::playing && time_ >= timeline_->duration(); }

    // While playing and dt > 0: reports, in time order, what happens after the current time up to dt later,
    // then the transform tracks at the new time. The first update after a start reports every
    // activation track's state at time 0 and whatever happens at time 0.
    void update(float dt, TimelineSink& sink);

  private:
    enum class Mode { stopped, playing, paused };
    void report_transforms(TimelineSink& sink) const;

    std::shared_ptr<const Timeline> timeline_;
    WrapMode wrap_;
    Mode mode_ = Mode::stopped;
    unsigned run_ = 0;      // changes at every start and stop
    bool started_ = false;  // time 0 has been reported since the last start
    float time_ = 0.0f;
    size_t next_mark_ = 0;
    std::vector<char> switched_;
};

}  // namespace engine::anim
