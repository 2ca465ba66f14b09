/*
 * Folds input byte by byte into one running 64-bit state, so the order of calls changes the
 * result. The typed methods feed bytes(), and value() may be read between calls.
 */
#pragma once
// 64-bit FNV-1a: a stable, platform-independent hash for cache keys and file checksums.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine {

class Fnv1a {
  public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 0x100000001b3ull;
        }
    }
    void u32(std::uint32_t v) { bytes(&v, sizeof v); }
    void i32(std::int32_t v) { bytes(&v, sizeof v); }
    // Hashes the bit pattern, so 0.0f and -0.0f give different results.
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace engine
