#pragma once

#include <cstdint>

namespace engine {

// The game's one random source. Its own arithmetic (not the standard library's
// distributions) keeps a seeded run replaying exactly on every build.
class Random {
 public:
  explicit Random(uint64_t seed = 0x5A17u) { Seed(seed); }
  void Seed(uint64_t seed);
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive] (bounds may come in either order).
  float Range(float minInclusive, float maxInclusive);
  // Uniform float in [0, 1].
  float Value();

 private:
  uint64_t Next();
  uint64_t m_State[4];
};

}  // namespace engine
