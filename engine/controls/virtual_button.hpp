#pragma once
#include <array>
#include <string>

#include "engine/controls/input_sources.hpp"
#include "engine/core/component.hpp"
#include "engine/ui/pointer_target.hpp"

namespace engine {

// An on-screen button holding the named input `button`: it goes down with set_down() or a pointer
// going down on it, and up with set_up() or when the last of its pointers lifts. It is one source
// of that input: a key held for the same name keeps it down after this button lets go, and the
// other way round.
class virtual_button : public Component, public PointerTarget {
  public:
    std::string button;

    void set_down();
    // Lets go whatever holds this button, pointers included: a finger still on it must lift and
    // touch again to press it anew.
    void set_up();
    bool is_pressed() const { return down_; }

    void pointer_down(int pointer_id, Vec2 screen_pos) override;
    void pointer_move(int pointer_id, Vec2 screen_pos) override;
    void pointer_up(int pointer_id, Vec2 screen_pos) override;

    // A hidden button cannot be held: it lets go, so nothing stays stuck down behind it.
    void on_disable();

  private:
    void write(bool down);

    static constexpr int max_pointers = 10;
    std::array<int, max_pointers> pointers_{};
    int pointer_count_ = 0;
    bool down_ = false;
    InputSourceId source_ = 0;
};

void register_virtual_button();

}  // namespace engine
