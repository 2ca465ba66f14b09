#include "app/autopilot/autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/world.hpp"
#include "engine/kit/ai_controller.hpp"
#include "engine/kit/hero_controller.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/ui_layer.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/enemies/EnemyAI.hpp"
#include "game/enemies/Fat.hpp"
#include "game/enemies/ShootingAI.hpp"
#include "game/missions/ObjectiveCompleteTask.hpp"
#include "game/player/ObjectThrow.hpp"
#include "game/player/PlayerManager.hpp"
#include "game/player/thrown_impact.hpp"

namespace app {

namespace {

// How close the hero stands to punch, how often he punches, and when he takes a power-up.
constexpr float punch_reach = 0.45f;
constexpr float low_stamina = 30.0f;
constexpr float rested_stamina = 120.0f;
constexpr double punch_every = 0.45;
constexpr float low_health = 0.45f;
// A carried enemy is hurled from this far at the one it is aimed at, once the camera (which the
// throw follows) points at him within `aim_tolerance` (cosine).
constexpr float throw_from_min = 3.0f;
constexpr float throw_from_max = 9.0f;
constexpr float aim_tolerance = 0.9975f;
// How near the hero stands to lift a crook, and how long he may carry one before he hurls him
// anyway.
constexpr float lift_reach = 2.2f;
constexpr double carry_at_most = 4.0;
// A throw or two shows the move; more would leave the hero's fists idle while the crew hits him,
// so he lifts only while he is fit and no more than `throws_at_most` times a level.
constexpr int throws_at_most = 2;
constexpr float fit_to_lift = 0.6f;
// Watching a cut scene this long (game seconds) is enough to see it start; then it is skipped.
constexpr double watch_cut_scene = 2.5;
// How long the hero keeps away from the enemies, hurt, while the power-up's video plays.
constexpr double keep_away_for_video = 16.0;

engine::Vec3 flat(engine::Vec3 v) {
    return {v.x, 0.0f, v.z};
}

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

// What the autopilot sees of an enemy, whichever kind it is: standing or fallen, and its health.
bool alive(const engine::GameObject& o) {
    if (!o.active_in_hierarchy()) return false;
    if (const auto* c = o.get_component<engine::character>()) return !c->dead();
    if (const auto* e = o.get_component<game::EnemyAI>()) return !e->isDie;
    if (const auto* g = o.get_component<game::ShootingAI>()) return !g->is_dead();
    if (const auto* b = o.get_component<game::Fat>()) return b->health > 0;
    return true;
}

float health_of(const engine::GameObject& o) {
    if (const auto* c = o.get_component<engine::character>()) return c->current_health;
    if (const auto* e = o.get_component<game::EnemyAI>()) return static_cast<float>(e->health);
    if (const auto* g = o.get_component<game::ShootingAI>()) return static_cast<float>(g->Health);
    if (const auto* b = o.get_component<game::Fat>()) return static_cast<float>(b->health);
    return 0.0f;
}

}  // namespace

Autopilot::Autopilot(engine::World& world, AutopilotOptions options, std::ostream& out)
    : world_(world),
      options_(options),
      out_(out),
      hands_(world),
      download_(world,
                [this](const std::string& line) { report("level " + std::to_string(level_) + ": " + line); }),
      level_(options.first_level) {}

void Autopilot::report(const std::string& line) {
    if (options_.print) out_ << "autopilot: " << line << "\n";
    // The player's own notes, not the game's: a replay of its game has no autopilot.
    world_.log().aside(engine::LogLevel::info, "autopilot: " + line);
}

void Autopilot::finish(bool ok, const std::string& why) {
    if (!ok) ++failed_;
    report(why);
    finished_ = true;
    hands_.release_all();
}

bool Autopilot::tap(engine::UiLayer& ui, const char* path) {
    // A person's taps come a moment apart: the screen answers the first before the next.
    const double now = world_.time().real_time();
    if (now < next_tap_) return false;
    const engine::GameObject* o = world_.find(path);
    if (!o || !o->active_in_hierarchy() || !hands_.tap(ui, *o)) return false;
    next_tap_ = now + 0.4;
    return true;
}

void Autopilot::tick(engine::UiLayer& ui) {
    if (finished_) return;
    hands_.begin_frame(ui);
    hands_.look({0, 0});
    // A house advert in a window waits for its close button; headless it closes by itself. The
    // game stands still behind it, and a person only watches.
    if (tap(ui, "/AdvertOverlay/Close")) return;
    if (const engine::GameObject* advert = world_.find("/AdvertOverlay");
        advert && advert->active_in_hierarchy()) {
        hands_.steer({0, 0});
        return;
    }
    const auto* scenes = world_.service<engine::SceneManager>();
    const engine::SceneInfo* active = scenes ? scenes->active_scene() : nullptr;
    if (!active) return;
    if (active->name == "MainMenu")
        menu(ui);
    else
        level(ui);
}

void Autopilot::menu(engine::UiLayer& ui) {
    if (stage_ == Stage::leaving) stage_ = Stage::menu;
    waiting_since_ = -1.0;
    if (level_ > options_.last_level) {
        finish(true, options_.first_level == options_.last_level
                         ? "level " + std::to_string(options_.first_level) + " won"
                         : "levels " + std::to_string(options_.first_level) + " to " +
                               std::to_string(options_.last_level) + " won");
        return;
    }
    // A downloaded level's card brings up the download panel instead of the loading screen.
    switch (download_.watch([&](const char* path) { return tap(ui, path); })) {
        case DownloadFlow::State::busy:
            return;
        case DownloadFlow::State::gave_up:
            finish(false, "level " + std::to_string(level_) + ": not downloaded");
            return;
        case DownloadFlow::State::idle:
            break;
    }
    if (tap(ui, "/Canvas/FirstRunQuality/Medium")) return;
    const std::string button = "/Canvas/LevelSelect/Levels/Level" + std::to_string(level_);
    if (tap(ui, button.c_str())) {
        download_.reset();
        report("level " + std::to_string(level_) + ": chosen in the menu");
        return;
    }
    tap(ui, "/Canvas/Main/Play");
}

void Autopilot::level(engine::UiLayer& ui) {
    const auto* scenes = world_.service<engine::SceneManager>();
    const std::string scene = "Level" + std::to_string(level_);
    const double now = world_.time().time();
    const engine::SceneInfo* info = scenes->find_scene(scene);
    // After a retry or a next-level tap the old level stays until the new one replaces it.
    if (!info || (stage_ == Stage::leaving && info->id == left_scene_)) {
        // The city loads the level within seconds; a level that never comes is a failure.
        const double real = world_.time().real_time();
        if (waiting_since_ < 0) waiting_since_ = real;
        if (real - waiting_since_ > 60.0) finish(false, "level " + std::to_string(level_) + ": did not load");
        return;
    }
    waiting_since_ = -1.0;
    if (stage_ != Stage::level) {
        stage_ = Stage::level;
        level_started_ = now;
        cut_scene_seen_ = -1.0;
        panel_seen_ = -1.0;
        next_punch_ = next_powerup_ = next_video_ = stuck_since_ = last_progress_ = circle_until_ =
            keep_away_until_ = now;
        recovering_ = false;
        carrying_since_ = -1.0;
        next_lift_ = now;
        lift_tries_ = 0;
        throws_ = 0;
        report("level " + std::to_string(level_) + ": started");
    }
    if (now - level_started_ > options_.level_time_limit) {
        finish(false,
               "level " + std::to_string(level_) + ": not won within " + seconds(options_.level_time_limit));
        return;
    }

    const engine::GameObject* clear = world_.find("/Canvas/LevelClearPanel");
    if (clear && clear->active_in_hierarchy()) {
        hands_.release_all();
        if (panel_seen_ < 0) {
            panel_seen_ = world_.time().real_time();
            report("level " + std::to_string(level_) + ": won in " + seconds(now - level_started_));
            if (throws_ > 0)
                report("level " + std::to_string(level_) + ": " + std::to_string(throws_) + " throws");
        }
        // Time stands still behind the panel; give a person's second to read it.
        if (world_.time().real_time() - panel_seen_ < 1.0) return;
        // The next level is played from the panel when the game holds it; a downloaded one is
        // chosen in the menu, where its card brings the download.
        const bool more =
            level_ < options_.last_level && scenes->build_index_of("Level" + std::to_string(level_ + 1)) >= 0;
        if (tap(ui, more ? "/Canvas/LevelClearPanel/Box/Next" : "/Canvas/LevelClearPanel/Box/MainMenu")) {
            left_scene_ = info->id;
            ++level_;
            attempts_ = 0;
            stage_ = Stage::leaving;
        }
        return;
    }
    const engine::GameObject* over = world_.find("/Canvas/GameOverPanel");
    if (over && over->active_in_hierarchy()) {
        hands_.release_all();
        if (panel_seen_ < 0) {
            panel_seen_ = world_.time().real_time();
            report("level " + std::to_string(level_) + ": lost after " + seconds(now - level_started_));
        }
        if (world_.time().real_time() - panel_seen_ < 1.0) return;
        if (attempts_ >= options_.retries) {
            finish(false,
                   "level " + std::to_string(level_) + ": lost " + std::to_string(attempts_ + 1) + " times");
            return;
        }
        if (tap(ui, "/Canvas/GameOverPanel/Box/Retry")) {
            left_scene_ = info->id;
            ++attempts_;
            stage_ = Stage::leaving;
        }
        return;
    }
    if (tap(ui, "/Canvas/ContinuePanel/Box/Continue")) return;

    const engine::GameObject* cut = world_.find("/Canvas/CutScene");
    if (cut && cut->active_in_hierarchy()) {
        hands_.steer({0, 0});
        if (cut_scene_seen_ < 0) cut_scene_seen_ = now;
        if (now - cut_scene_seen_ >= watch_cut_scene &&
            (tap(ui, "/Canvas/CutScene/SkipOpening") || tap(ui, "/Canvas/CutScene/SkipEnding")))
            cut_scene_seen_ = -1.0;
        return;
    }
    cut_scene_seen_ = -1.0;
    engine::hero_controller* hero = engine::hero_controller::instance(world_);
    if (!hero || hero->dead() || world_.time().time_scale() == 0.0f) {
        hands_.steer({0, 0});
        return;
    }
    play(ui, *hero);
}

engine::Vec2 Autopilot::stick_toward(const engine::hero_controller& hero, engine::Vec3 to) const {
    engine::Vec3 d = flat(to - hero.game_object().position());
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    if (len < 1e-4f) return {0, 0};
    d /= len;
    // The hero walks relative to his camera's heading: stick up is the camera's forward.
    engine::Vec3 forward(0, 0, 1);
    if (const engine::GameObject* cam = hero.camera.get()) {
        const engine::Vec3 f = flat(cam->forward());
        const float fl = std::sqrt(f.x * f.x + f.z * f.z);
        if (fl > 1e-4f) forward = f / fl;
    }
    const engine::Vec3 right(forward.z, 0.0f, -forward.x);
    return {d.x * right.x + d.z * right.z, d.x * forward.x + d.z * forward.z};
}

bool Autopilot::throw_play(engine::hero_controller& hero, const engine::GameObject& target, float distance) {
    auto* thrower = hero.game_object().get_component<game::ObjectThrow>();
    if (!thrower) return false;
    const double now = world_.time().time();
    const engine::Vec3 at = hero.game_object().position();
    const engine::GameObject* carried = thrower->beingCarried ? thrower->objectCarried.get() : nullptr;
    if (!carried) {
        carrying_since_ = -1.0;
        // Only a crook of the crew is lifted, standing and within a few steps; after two lifts
        // that found nothing he is fought with the fists for a while.
        const auto* ai = target.get_component<engine::ai_controller>();
        if (!ai || !ai->is_active_and_enabled() || !target.get_component<game::thrown_impact>()) return false;
        if (now < next_lift_ || distance > lift_reach + 2.0f || throws_ >= throws_at_most ||
            hero.current_health < hero.max_health * fit_to_lift)
            return false;
        const engine::Vec3 to = flat(target.position() - at) / std::max(distance, 1e-4f);
        const engine::Vec3 facing = flat(hero.game_object().forward());
        if (distance > lift_reach) {
            hands_.steer(stick_toward(hero, target.position()));
            return true;
        }
        if (to.x * facing.x + to.z * facing.z < 0.99f) {
            hands_.steer(stick_toward(hero, target.position()) * 0.15f);
            return true;
        }
        hands_.steer({0, 0});
        hands_.push("throw");
        if (++lift_tries_ >= 2) {
            lift_tries_ = 0;
            next_lift_ = now + 6.0;
        } else {
            next_lift_ = now + 0.6;
        }
        return true;
    }
    lift_tries_ = 0;
    if (carrying_since_ < 0) carrying_since_ = now;

    // Aim at the nearest other enemy of the objective still standing.
    const auto* tracker = world_.find_object_of_type<game::ObjectiveCompleteTask>();
    const engine::GameObject* aim = nullptr;
    float aim_distance = 1e9f;
    if (tracker && tracker->currentObjective >= 0 &&
        tracker->currentObjective < int(tracker->objectives.size()))
        for (const engine::ObjectRef& e : tracker->objectives[tracker->currentObjective].enmeies) {
            const engine::GameObject* o = e.get();
            if (!o || o == carried || !alive(*o)) continue;
            const engine::Vec3 d = flat(o->position() - at);
            const float dist = std::sqrt(d.x * d.x + d.z * d.z);
            if (dist < aim_distance) {
                aim_distance = dist;
                aim = o;
            }
        }
    const engine::GameObject* cam = hero.camera.get();
    if (!aim || !cam || now - carrying_since_ > carry_at_most) {
        hands_.steer({0, 0});
        hands_.look({0, 0});
        hands_.push("throw");
        ++throws_;
        next_lift_ = now + 1.0;
        return true;
    }
    // Turn the camera onto him with the look stick (the throw goes where it looks), and keep a
    // throwing distance from him meanwhile.
    const engine::Vec3 f = flat(cam->forward());
    const float fl = std::max(std::sqrt(f.x * f.x + f.z * f.z), 1e-4f);
    const engine::Vec3 d = flat(aim->position() - at) / std::max(aim_distance, 1e-4f);
    const float cross = (f.z * d.x - f.x * d.z) / fl;
    const float dot = (f.x * d.x + f.z * d.z) / fl;
    const float angle = std::atan2(cross, dot);
    hands_.look({std::clamp(angle / 0.5f, -1.0f, 1.0f), 0.0f});
    if (aim_distance > throw_from_max)
        hands_.steer(stick_toward(hero, aim->position()));
    else if (aim_distance < throw_from_min)
        hands_.steer(stick_toward(hero, at + (at - aim->position())));
    else
        hands_.steer({0, 0});
    if (dot >= aim_tolerance && aim_distance >= throw_from_min && aim_distance <= throw_from_max) {
        hands_.look({0, 0});
        hands_.push("throw");
        ++throws_;
        next_lift_ = now + 1.0;
    }
    return true;
}

void Autopilot::play(engine::UiLayer& ui, engine::hero_controller& hero) {
    const double now = world_.time().time();
    const engine::Vec3 at = hero.game_object().position();

    // Hurt: take the infinite-health power-up, watching the offered video first when the stock
    // is empty. An offer that stays up after its video (none was ready) is closed again. While
    // the video and any advert after it run, the fight goes on: the stick and the buttons still
    // answer, and standing still there only lets the enemies finish him.
    const engine::GameObject* offer = world_.find("/Canvas/HealthOffer");
    if (offer && offer->active_in_hierarchy()) {
        if (now >= next_video_ && tap(ui, "/Canvas/HealthOffer/Box/Watch")) {
            next_video_ = now + 20.0;
            keep_away_until_ = now + keep_away_for_video;
            return;
        }
        const bool video_running = now < next_video_ && now + 15.0 > next_video_;
        if (!video_running && tap(ui, "/Canvas/HealthOffer/Box/Close")) return;
    }
    if (hero.current_health < hero.max_health * low_health && now >= next_powerup_) {
        const engine::GameObject* active = world_.find("/Canvas/HUD/Health/Active");
        if (!(active && active->active_in_hierarchy()) && tap(ui, "/Canvas/HUD/Health")) {
            next_powerup_ = now + 1.5;
            return;
        }
    }

    // The objective's enemies still standing, nearest first; on a bomb level, then the bomb.
    const auto* tracker = world_.find_object_of_type<game::ObjectiveCompleteTask>();
    const engine::GameObject* target = nullptr;
    float best = 1e9f;
    int near = 0;
    if (tracker && tracker->currentObjective >= 0 &&
        tracker->currentObjective < int(tracker->objectives.size())) {
        for (const engine::ObjectRef& e : tracker->objectives[tracker->currentObjective].enmeies) {
            const engine::GameObject* o = e.get();
            if (!o || !alive(*o)) continue;
            const engine::Vec3 d = flat(o->position() - at);
            const float dist = std::sqrt(d.x * d.x + d.z * d.z);
            if (dist < 6.0f) ++near;
            if (dist < best) {
                best = dist;
                target = o;
            }
        }
    }
    if (!target && tracker && tracker->isBombLevel) {
        if (tap(ui, "/Canvas/HUD/Defuse")) return;
        const engine::GameObject* bomb = world_.find("/GamePlay/Bomb");
        if (!bomb) {
            hands_.steer({0, 0});
            return;
        }
        const engine::Vec3 d = flat(bomb->position() - at);
        const float dist = std::sqrt(d.x * d.x + d.z * d.z);
        // The bomb answers only on the way in: arriving before it could be defused (the last
        // guard only just fell) means walking out of its zone and in again.
        if (now < leave_bomb_until_) {
            hands_.steer(stick_toward(hero, at - d));
            return;
        }
        if (dist < 1.0f) {
            hands_.steer({0, 0});
            if (tracker->isBombLevelComplete) leave_bomb_until_ = now + 2.0;
            return;
        }
        hands_.steer(stick_toward(hero, bomb->position()));
        return;
    }
    if (!target) {
        hands_.steer({0, 0});
        return;
    }

    // Hurt and unprotected while the video for the power-up plays: keep out of their reach until
    // it is granted (or the wait is over), roaring at whoever comes close when the bar is full.
    const engine::GameObject* guard = world_.find("/Canvas/HUD/Health/Active");
    const bool guarded = guard && guard->active_in_hierarchy();
    if (!guarded && now < keep_away_until_ && hero.current_health < hero.max_health * low_health) {
        const auto* powers = world_.find_object_of_type<game::PlayerManager>();
        if (powers && powers->isPowerFull && best < 4.0f) hands_.push("rage");
        hands_.steer(stick_toward(hero, at + (at - target->position())));
        last_progress_ = now;
        return;
    }

    if (throw_play(hero, *target, best)) return;

    // A crowd or a brute close by is worth the rage power's roar once its bar is full.
    if (near >= 2 || (target->get_component<game::Fat>() && best < 5.0f)) {
        const auto* powers = world_.find_object_of_type<game::PlayerManager>();
        if (powers && powers->isPowerFull) hands_.push("rage");
    }

    // A swing lands on a body up to about half a metre in front of the hero: stand that close to
    // the enemy's capsule.
    float radius = 0.45f;
    if (const auto* body = target->get_component<engine::capsule_collider>())
        radius = body->radius * target->local_scale().x;
    // Out of breath (every swing costs stamina): keep away from them until it has come back.
    if (hero.current_stamina < low_stamina) recovering_ = true;
    if (recovering_ && hero.current_stamina >= rested_stamina) recovering_ = false;
    if (recovering_) {
        if (best < 4.0f)
            hands_.steer(stick_toward(hero, at + (at - target->position())));
        else
            hands_.steer({0, 0});
        last_progress_ = now;
        return;
    }

    // Swinging at him without effect (pressed too close, a fist glancing off): step round him.
    const float health = health_of(*target);
    if (target != last_target_.get() || health < last_health_) {
        last_target_ = engine::ObjectRef(const_cast<engine::GameObject*>(target));
        last_health_ = health;
        last_progress_ = now;
    }
    if (now < circle_until_) {
        const engine::Vec3 d = target->position() - at;
        hands_.steer(stick_toward(hero, at + engine::Vec3(-d.z, 0.0f, d.x)));
        return;
    }
    if (best <= radius + punch_reach + 0.2f && now - last_progress_ > 2.0) {
        circle_until_ = now + 0.5;
        last_progress_ = now;
        return;
    }
    if (best > radius + punch_reach) {
        hands_.steer(stick_toward(hero, target->position()));
        // Walking into a wall or a car: a jump gets him over or round it.
        const engine::Vec3 moved = flat(at - stuck_at_);
        if (std::sqrt(moved.x * moved.x + moved.z * moved.z) > 0.5f) {
            stuck_at_ = at;
            stuck_since_ = now;
        } else if (now - stuck_since_ > 1.5) {
            hands_.push("jump");
            stuck_since_ = now;
        }
        return;
    }
    // In reach: turn to face him with a nudge of the stick (no nudge once facing him: it would
    // push the hero into his body, too close for a swing) and punch in rhythm.
    const engine::Vec3 to = flat(target->position() - at) / std::max(best, 1e-4f);
    const engine::Vec3 facing = flat(hero.game_object().forward());
    if (to.x * facing.x + to.z * facing.z < 0.98f)
        hands_.steer(stick_toward(hero, target->position()) * 0.15f);
    else
        hands_.steer({0, 0});
    stuck_since_ = now;
    stuck_at_ = at;
    // Punches, and every third blow the strong attack (the stomp button on the ground) while
    // there is breath for it.
    if (now >= next_punch_) {
        hands_.push(++blows_ % 3 == 0 && hero.current_stamina >= 100.0f ? "stomp" : "punch");
        next_punch_ = now + punch_every;
    }
}

}  // namespace app
