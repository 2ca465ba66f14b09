#pragma once
// The notice shown when a scene change cannot be made (no such scene in the build, a scene file
// that does not load): the reason in one line and a button back to the main menu, over whatever
// screen the player was left on. It lives in the persistent set, so it survives the scene it was
// shown over and the player is never left on a loading screen.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/ui.hpp"

namespace game {

class load_failure_notice : public engine::Component {
  public:
    engine::Handle<engine::text_label> message;

    // Hides the notice, lets the game run and loads "MainMenu".
    void BackToMenu();
};

// The text the player reads; the reason itself goes to the log.
inline constexpr const char* load_failure_text = "THIS LEVEL COULD NOT BE LOADED";

// Logs why and shows the notice (made on first use, at "/LoadFailure").
void show_load_failure(engine::World& world, const std::string& why);

void register_load_failure_notice();

}  // namespace game
