#pragma once
// A self-starting caption: each time it is enabled it types its lines into one label, one after
// another, pausing after each line; a line can be typed in yellow.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/ui.hpp"
#include "game/missions/typed_text.hpp"

namespace game {

class DialogGenerator : public engine::Component {
  public:
    struct Dialgues {
        std::string message;
        float delay = 0;
        bool changeColor = false;
    };

    float letterPause = 0.2f;
    engine::AssetRef typeSound1;
    engine::AssetRef typeSound2;
    std::vector<Dialgues> message;
    engine::Handle<engine::text_label> textComp;
    bool once = false;

    void on_enable();
    engine::Routine TypeText();

  private:
    typed_text typed_;
};

void register_DialogGenerator();

}  // namespace game
