/*
 * Turns a 64-bit seed into four words of state and draws integers and floats from them, so the
 * same seed and the same calls give the same sequence.
 */
#include "platform/core/Random.h"

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must lie in 1 to 63, since a shift by 64 bits is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  // SplitMix advances seed on each call, so the four words differ and cannot all be 0, a state
  // Next would never leave.
  for (uint64_t& s : m_State) s = SplitMix(seed);
}

// xoshiro256**: small, fast and well tested.
uint64_t Random::Next() {
  const uint64_t result = Rotl(m_State[1] * 5, 7) * 9;
  const uint64_t t = m_State[1] << 17;
  m_State[2] ^= m_State[0];
  m_State[3] ^= m_State[1];
  m_State[1] ^= m_State[2];
  m_State[0] ^= m_State[3];
  m_State[2] ^= t;
  m_State[3] = Rotl(m_State[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The 64-bit subtraction cannot overflow: from -2147483648 to 2147483647 the span is 4294967295.
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value of the span equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // For a span of 10 the limit ends in 610, so the six highest values, ending in 610 to 615, are
  // drawn again.
  uint64_t r = Next();
  while (r >= limit) r = Next();
  const uint64_t offset = r % span;
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 reaches both 0 and 1.
  return static_cast<float>(Next() >> 40) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
