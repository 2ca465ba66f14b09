#pragma once
// The first-run quality panel: shown only while the main menu has never started on this
// installation ("first" absent). It decides at creation, before the menu's start writes "first".
#include "engine/core/component.hpp"

namespace game {

class first_run_panel : public engine::Component {
  public:
    void awake();
};

void register_first_run_panel();

}  // namespace game
