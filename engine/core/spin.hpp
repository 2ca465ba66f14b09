#pragma once
// Turns about objects' own X axes (a car's wheels), kept by a batched system in one dense array
// of angles instead of being written into every object each frame. An object driven by a slot
// shows the rotation it had when it joined, turned by the slot's angle, worked out only when
// something reads its placement (the renderer, a query, a child's matrix).
#include <cstdint>
#include <vector>

namespace engine {

class World;

class SpinSet {
  public:
    explicit SpinSet(World& world) : world_(world) {}
    SpinSet(const SpinSet&) = delete;
    SpinSet& operator=(const SpinSet&) = delete;

    // Degrees per slot, in [0, 360). Written by the owner; objects see the writes after turned().
    std::vector<float>& degrees() { return degrees_; }
    float degrees(uint32_t slot) const { return degrees_[slot]; }
    // The angles changed: every driven object's placement reads anew from here on, and watchers of
    // driven objects (and of objects below them) are told.
    void turned();

  private:
    World& world_;
    std::vector<float> degrees_;
};

}  // namespace engine
