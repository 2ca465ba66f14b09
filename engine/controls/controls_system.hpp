#pragma once
#include "engine/controls/input_sources.hpp"
#include "engine/core/world.hpp"

namespace engine {

// The world's controls: the sources holding its named inputs, and the input-phase step in which
// look areas publish the drag of the frame gone by.
class ControlsSystem final : public System {
  public:
    explicit ControlsSystem(World& world);
    ~ControlsSystem() override;

    InputSources& sources() { return sources_; }
    void run(World& world, Phase phase) override;

    // The world's controls, made the first time they are asked for.
    static ControlsSystem& of(World& world);

  private:
    World& world_;
    InputSources sources_;
};

}  // namespace engine
