#pragma once
#include <cstdint>

namespace engine {

// One seeded random source per world (xoshiro128**). Its own arithmetic, so the sequence is the
// same on every compiler and standard library.
class Random {
  public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint32_t next_u32();
    // Integer in [min, max) like the usual engine Range(int, int); returns min when max <= min.
    int range(int min, int max);
    // Float in [min, max].
    float range(float min, float max);
    float value();  // [0, 1]

  private:
    uint32_t s_[4];
};

}  // namespace engine
