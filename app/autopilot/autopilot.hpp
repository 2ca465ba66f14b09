#pragma once
// The autopilot: plays the game from the main menu through the levels as a person would, with the
// stick, the buttons and taps on the screen (PilotHands), deciding from what the world shows: where
// the objective's enemies are, where the bomb is, when to roar, when to take a power-up, which
// panel is up. It never calls a component, writes a preference or moves an object.
#include <ostream>
#include <string>

#include "app/autopilot/download_flow.hpp"
#include "app/autopilot/pilot_hands.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {
class World;
class UiLayer;
class hero_controller;
}  // namespace engine

namespace app {

struct AutopilotOptions {
    int first_level = 1;
    int last_level = 6;
    // Game seconds a level may take, from its scene loading to its mission-complete panel.
    double level_time_limit = 600.0;
    // Times a lost level is retried from its game-over panel before the run gives up.
    int retries = 2;
    // Print the results on the output as well as in the game's log.
    bool print = true;
};

class Autopilot {
  public:
    Autopilot(engine::World& world, AutopilotOptions options, std::ostream& out);

    // One frame of play, before the world steps; `ui` holds the layout the player sees.
    void tick(engine::UiLayer& ui);

    bool finished() const { return finished_; }
    bool succeeded() const { return finished_ && failed_ == 0; }

  private:
    enum class Stage { menu, level, leaving };

    void menu(engine::UiLayer& ui);
    void level(engine::UiLayer& ui);
    void play(engine::UiLayer& ui, engine::hero_controller& hero);
    bool tap(engine::UiLayer& ui, const char* path);
    // Lifting and hurling: a crook of the crew picked up and thrown at the nearest other enemy.
    // True when the throw took this frame's hands.
    bool throw_play(engine::hero_controller& hero, const engine::GameObject& target, float distance);
    void finish(bool ok, const std::string& why);
    void report(const std::string& line);
    engine::Vec2 stick_toward(const engine::hero_controller& hero, engine::Vec3 to) const;

    engine::World& world_;
    AutopilotOptions options_;
    std::ostream& out_;
    PilotHands hands_;
    DownloadFlow download_;
    Stage stage_ = Stage::menu;
    int level_ = 1;
    int attempts_ = 0;
    int blows_ = 0;
    int failed_ = 0;
    bool finished_ = false;
    double level_started_ = -1.0;
    double cut_scene_seen_ = -1.0;
    double next_punch_ = 0.0;
    double next_powerup_ = 0.0;
    double next_video_ = 0.0;
    engine::ObjectRef last_target_;
    float last_health_ = 0.0f;
    double last_progress_ = 0.0;
    double circle_until_ = 0.0;
    double leave_bomb_until_ = 0.0;
    double carrying_since_ = -1.0;
    double next_lift_ = 0.0;
    int lift_tries_ = 0;
    int throws_ = 0;
    double keep_away_until_ = 0.0;
    bool recovering_ = false;
    double stuck_since_ = 0.0;
    engine::Vec3 stuck_at_{0.0f};
    double panel_seen_ = -1.0;
    double next_tap_ = 0.0;
    double waiting_since_ = -1.0;
    engine::SceneId left_scene_ = 0;
};

}  // namespace app
