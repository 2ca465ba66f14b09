#pragma once
#include "engine/anim/library.hpp"
#include "engine/core/world.hpp"

namespace engine {

// Per-world service: the shared animation assets read from the world's content, and the frame's
// animation phase, which advances every animator and then every timeline player by game delta.
class AnimationSystem final : public System {
  public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;

    anim::AnimLibrary& library() { return library_; }
    void run(World& world, Phase phase) override;

  private:
    World& world_;
    anim::AnimLibrary library_;
};

}  // namespace engine
