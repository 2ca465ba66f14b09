/*
 * Keeps the clock of one timeline run and turns each update into sink calls. An update walks the
 * sorted marks with `next_mark_`, reports those up to the new time, then samples the transform
 * tracks there. A sink call can lead back into play, pause or stop, so `mode_` and `run_` are
 * checked after each mark.
 */
#include "engine/anim/timeline_state.hpp"

#include <algorithm>

namespace engine::anim {

// `switched_` is sized through the member `timeline_`, not the moved-from parameter, so
// `timeline_` must stay declared before it.
TimelineState::TimelineState(std::shared_ptr<const Timeline> timeline, WrapMode wrap)
    : timeline_(std::move(timeline)), wrap_(wrap), switched_(timeline_->activations().size(), 0) {}

void TimelineState::play() {
    if (mode_ == Mode::stopped) {
        ++run_;
        time_ = 0.0f;
        next_mark_ = 0;
        started_ = false;
    }
    mode_ = Mode::playing;
}

void TimelineState::pause() {
    if (mode_ == Mode::playing) mode_ = Mode::paused;
}

void TimelineState::stop(TimelineSink& sink) {
    if (mode_ == Mode::stopped) return;
    mode_ = Mode::stopped;
    ++run_;
    time_ = 0.0f;
    next_mark_ = 0;
    started_ = false;
    for (size_t i = 0; i < switched_.size(); ++i)
        if (switched_[i]) {
            switched_[i] = 0;
            sink.restore_active(static_cast<int>(i));
        }
}

void TimelineState::update(float dt, TimelineSink& sink) {
    // The negated test also turns away a NaN `dt`.
    if (mode_ != Mode::playing || !(dt > 0.0f)) return;
    // A signal that stops and replays takes `run_` from 1 to 3 while the mode is playing again, so
    // only this number shows that the update is outdated.
    const unsigned run = run_;
    const Timeline& tl = *timeline_;
    const auto& marks = tl.marks();
    auto report = [&](const TimelineMark& m) {
        switch (m.kind) {
            case TimelineMark::Kind::switch_on:
            case TimelineMark::Kind::switch_off:
                switched_[m.index] = 1;
                sink.set_active(m.index, m.kind == TimelineMark::Kind::switch_on);
                break;
            case TimelineMark::Kind::signal:
                sink.fire_signal(tl.signals()[m.index]);
                break;
            case TimelineMark::Kind::cue:
                sink.play_cue(tl.cues()[m.index]);
                break;
        }
    };

    if (!started_) {
        started_ = true;
        for (size_t i = 0; i < tl.activations().size(); ++i) {
            switched_[i] = 1;
            sink.set_active(static_cast<int>(i), tl.activations()[i].active_at(0.0f));
        }
        while (next_mark_ < marks.size() && marks[next_mark_].time <= 0.0f) {
            report(marks[next_mark_++]);
            if (mode_ != Mode::playing || run != run_) return;
        }
    }

    // At 1.0 with a `dt` of 0.5 and a duration of 1.2, the step ends at 1.2; later marks are not
    // reported.
    const float target = std::min(time_ + dt, tl.duration());
    while (next_mark_ < marks.size() && marks[next_mark_].time <= target) {
        // The clock stands at each mark as it is reported, so a signal that pauses holds it there.
        time_ = std::max(time_, marks[next_mark_].time);
        report(marks[next_mark_++]);
        // A signal may have stopped, restarted or paused this timeline.
        if (mode_ != Mode::playing || run != run_) return;
    }
    time_ = target;
    report_transforms(sink);
    // Comes after the transforms, so the last frame is applied before the rewind. Stopping
    // restores switched objects, not moved ones.
    if (time_ >= tl.duration() && wrap_ == WrapMode::none) stop(sink);
}

void TimelineState::report_transforms(TimelineSink& sink) const {
    const auto& tracks = timeline_->transforms();
    for (size_t i = 0; i < tracks.size(); ++i) {
        const TransformTrack& t = tracks[i];
        const Vec3 p = t.position.sample(time_);
        const Quat q = t.rotation.sample(time_);
        sink.set_transform(static_cast<int>(i), t, p, q);
    }
}

}  // namespace engine::anim
