/*
 * Connects a timeline's run to the scene. `play()` loads the asset once, resolves its paths to
 * objects and bindings when starting from stopped, then starts the state. `advance()` feeds time
 * to that state, which calls back through `Applier`, and `Applier` uses the track, signal or cue
 * index to pick the resolved target. The target lists therefore have to stay parallel to the
 * asset's own lists.
 */
#include "engine/anim/timeline_player.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/anim/format_error.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/registrar.hpp"

namespace engine {

// Carries out what the timeline reports on the objects it resolved.
class timeline_player::Applier final : public anim::TimelineSink {
  public:
    explicit Applier(timeline_player& p) : p_(p) {}

    // Remembers the object's own state before the first switch only. An object that was off,
    // switched on at 1 s and off at 3 s, keeps 0 as its saved state, whatever later switches do.
    void set_active(int track, bool on) override {
        GameObject* o = p_.activation_targets_[track].get();
        if (!o) return;
        if (!p_.saved_[track]) {
            p_.saved_[track] = 1;
            p_.saved_active_[track] = o->active_self();
        }
        o->set_active(on);
    }
    void restore_active(int track) override {
        GameObject* o = p_.activation_targets_[track].get();
        if (o && p_.saved_[track]) o->set_active(p_.saved_active_[track] != 0);
        // Cleared even when the object is gone, so the next switch saves afresh.
        p_.saved_[track] = 0;
    }
    void set_transform(int track, const anim::TransformTrack& t, const anim::Vec3& position,
                       const anim::Quat& rotation) override {
        GameObject* o = p_.transform_targets_[track].get();
        if (!o) return;
        // A channel without keys leaves that part of the object's transform as it is; a track with
        // only rotation keys never moves its object.
        if (!t.position.empty()) o->set_local_position(position);
        if (!t.rotation.empty()) o->set_local_rotation(rotation);
    }
    void fire_signal(const anim::Signal& s) override {
        // The index comes from the signal's address, so `s` must be an element of the asset's own
        // list. A copy of the signal would give a meaningless index.
        const auto index = static_cast<size_t>(&s - p_.asset_->signals().data());
        // Held, not copied: a binding may stop or restart this player, which resolves the bindings
        // anew into a new list while this one finishes.
        const std::shared_ptr<const std::vector<std::vector<Binding>>> all = p_.signal_bindings_;
        if (!all || index >= all->size()) return;
        for (const Binding& b : (*all)[index]) b.invoke();
    }
    void play_cue(const anim::AudioCue& cue) override {
        const auto index = static_cast<size_t>(&cue - p_.asset_->cues().data());
        GameObject* o = p_.cue_targets_[index].get();
        if (!o) return;
        auto* source = o->get_component<audio_source>();
        if (!source) return;
        // Set before `play()`, which reads the clip from the source. The new clip stays on the
        // source after the cue.
        if (!cue.clip.empty()) source->clip = AssetRef{cue.clip};
        source->play();
    }

  private:
    timeline_player& p_;
};

bool timeline_player::load() {
    if (state_) return true;
    if (failed_) return false;
    // Set before the checks so that every early return leaves it set. A later `play()` then gives
    // up quietly instead of logging the same error again.
    failed_ = true;
    AnimationSystem* sys = world().service<AnimationSystem>();
    if (!sys) {
        world().log().error("timeline_player on " + game_object().path() +
                            ": the animation module is not installed");
        return false;
    }
    if (timeline.empty()) {
        world().log().error("timeline_player on " + game_object().path() + ": no timeline");
        return false;
    }
    try {
        asset_ = sys->library().timeline(timeline.path);
    } catch (const anim::FormatError& e) {
        world().log().error("timeline_player on " + game_object().path() + ": " + e.what());
        return false;
    }
    // Created only once `asset_` is set, so code that finds `state_` filled can use `asset_` as
    // well.
    state_.emplace(asset_, wrap);
    failed_ = false;
    return true;
}

// Paths resolve in this player's scene first, then in every loaded scene.
GameObject* timeline_player::find(const std::string& path) const {
    if (GameObject* o = world().find(path, game_object().scene())) return o;
    return world().find(path);
}

// Fills one entry per track, cue and signal binding, in file order. A path that finds nothing gets
// a warning and still takes its place: with three tracks and the second target missing, the third
// remains at index 2.
void timeline_player::resolve() {
    const anim::Timeline& t = *asset_;
    const std::string where = "timeline_player on " + game_object().path() + ": " + t.file() + ": ";
    auto target = [&](const std::string& path) {
        GameObject* o = find(path);
        if (!o) world().log().warning(where + "no object at " + path);
        return ObjectRef(o);
    };
    activation_targets_.clear();
    for (const auto& a : t.activations()) activation_targets_.push_back(target(a.target));
    saved_.assign(t.activations().size(), 0);
    saved_active_.assign(t.activations().size(), 0);
    transform_targets_.clear();
    for (const auto& tr : t.transforms()) transform_targets_.push_back(target(tr.target));
    cue_targets_.clear();
    for (const auto& c : t.cues()) cue_targets_.push_back(target(c.target));

    // A new list replaces the old one instead of clearing it, because `fire_signal` may still be
    // walking the old one.
    signal_bindings_ = std::make_shared<std::vector<std::vector<Binding>>>(t.signals().size());
    for (size_t s = 0; s < t.signals().size(); ++s)
        for (const anim::SignalBinding& sb : t.signals()[s].bindings) {
            Binding b;
            b.target_path = sb.target;
            b.target = target(sb.target);
            switch (sb.arg.kind) {
                case anim::SignalArg::Kind::none:
                    break;
                case anim::SignalArg::Kind::int_:
                    b.arg = Arg::from_int(sb.arg.int_value);
                    break;
                case anim::SignalArg::Kind::float_:
                    b.arg = Arg::from_float(sb.arg.float_value);
                    break;
                case anim::SignalArg::Kind::string:
                    b.arg = Arg::from_string(sb.arg.string_value);
                    break;
                case anim::SignalArg::Kind::bool_:
                    b.arg = Arg::from_bool(sb.arg.bool_value);
                    break;
                case anim::SignalArg::Kind::object:
                    // An object argument goes through the same lookup as a target, with the same
                    // warning when nothing is found.
                    b.arg = Arg::from_object(target(sb.arg.string_value));
                    break;
            }
            b.type = Registry::instance().find(sb.component);
            if (!b.type) {
                world().log().error(where + "unknown component type \"" + sb.component + "\"");
            } else {
                // The argument must be filled in by now, since its kind takes part in choosing the
                // operation.
                b.operation = b.type->find_operation(sb.operation, b.arg.kind);
                if (!b.operation)
                    world().log().error(where + sb.component + " has no operation \"" + sb.operation +
                                        "\" taking " + arg_kind_name(b.arg.kind));
            }
            (*signal_bindings_)[s].push_back(std::move(b));
        }
}

void timeline_player::start() {
    if (play_on_start) play();
}

void timeline_player::play() {
    if (!load()) return;
    state_->set_wrap(wrap);
    // Must come before `state_->play()`, which ends the stopped mode tested here. Resuming from
    // pause skips it, because resolving clears `saved_` and the objects' original states would be
    // lost.
    if (!state_->playing() && !state_->paused()) resolve();
    state_->play();
}

void timeline_player::pause() {
    if (state_) state_->pause();
}

void timeline_player::stop() {
    // Without a state nothing has been played yet, so there is nothing to restore.
    if (!state_) return;
    Applier applier(*this);
    state_->stop(applier);
}

void timeline_player::advance(float dt) {
    if (!state_ || !state_->playing()) return;
    // Copied on every step so that a change to the `wrap` field during play counts when the end is
    // reached.
    state_->set_wrap(wrap);
    Applier applier(*this);
    state_->update(dt, applier);
}

void register_timeline_player() {
    register_enum<anim::WrapMode>("wrap_mode",
                                  {{"hold", anim::WrapMode::hold}, {"none", anim::WrapMode::none}});
    register_component<timeline_player>("timeline_player")
        .HC_FIELD(timeline)
        .HC_FIELD(play_on_start)
        .HC_FIELD(wrap)
        .HC_OP(play)
        .HC_OP(pause)
        .HC_OP(stop);
}

}  // namespace engine
