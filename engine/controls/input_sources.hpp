#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/input.hpp"
#include "engine/core/math.hpp"

namespace engine {

using InputSourceId = uint32_t;

// Named inputs held by several sources at once: a key, a gamepad button and an on-screen button
// may all hold "jump", and it goes up only when the last of them lets go. Sticks add up the
// sources' vectors and keep the sum inside the unit circle. Only changes of the combined state
// are written to the InputState, so anything else writing there (the scenario console) is left
// alone until a source changes.
class InputSources {
  public:
    explicit InputSources(InputState& state) : state_(state) {}

    // A fresh id for one device binding or one on-screen control.
    InputSourceId new_source() { return ++last_id_; }

    void set_button(std::string_view name, InputSourceId source, bool down);
    void set_stick(std::string_view name, InputSourceId source, Vec2 value);
    // Lets go of every button and stick the source holds.
    void release(InputSourceId source);

    bool button(std::string_view name) const;
    bool held_by(std::string_view name, InputSourceId source) const;
    Vec2 stick(std::string_view name) const;

  private:
    struct ButtonEntry {
        std::vector<InputSourceId> holders;
    };
    struct StickEntry {
        std::vector<std::pair<InputSourceId, Vec2>> parts;
        Vec2 combined{0.0f};
    };
    void write_stick(std::string_view name, StickEntry& entry);

    InputState& state_;
    InputSourceId last_id_ = 0;
    std::map<std::string, ButtonEntry, std::less<>> buttons_;
    std::map<std::string, StickEntry, std::less<>> sticks_;
};

}  // namespace engine
