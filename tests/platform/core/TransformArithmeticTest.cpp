// The engine's own quaternion arithmetic must give exactly the bits of glm's operators
// (fixed-seed play depends on them), for ordinary turns and for the odd values too.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/core/TransformArithmetic.h"

namespace {

using engine::Quat;

// Comparing bit patterns is stricter than comparing floats: 0.0f and -0.0f differ here, though ==
// calls them equal, and a NaN matches an identical NaN, though == never does.
std::array<uint32_t, 4> Bits(const Quat& q) {
  return {std::bit_cast<uint32_t>(q.x), std::bit_cast<uint32_t>(q.y), std::bit_cast<uint32_t>(q.z),
          std::bit_cast<uint32_t>(q.w)};
}

// Unit turns, unnormalised ones, signed zeros, tiny values whose squares vanish, huge
// ones whose squares overflow, and a few hundred thousand random ones of mixed scale.
std::vector<Quat> Samples() {
  // Squared, tiny gives 1e-60, which a float rounds to zero, and huge gives 1e60, which becomes
  // infinity.
  const float tiny = 1e-30f;
  const float huge = 1e30f;
  const float denormal = std::numeric_limits<float>::denorm_min();
  std::vector<Quat> samples = {
      Quat(1.0f, 0.0f, 0.0f, 0.0f),   Quat(-1.0f, -0.0f, 0.0f, -0.0f), Quat(0.0f, 0.0f, 0.0f, 0.0f),
      Quat(-0.0f, -0.0f, -0.0f, -0.0f), Quat(tiny, -tiny, tiny, tiny),  Quat(denormal, 0.0f, -denormal, 0.0f),
      Quat(huge, 1.0f, -huge, 2.0f),  Quat(0.5f, 0.5f, 0.5f, 0.5f),    Quat(0.0f, 1.0f, 0.0f, 0.0f),
      Quat(0.70710677f, 0.0f, 0.70710677f, 0.0f), Quat(3.0f, -4.0f, 12.0f, 0.0f),
  };
  // The fixed seed repeats the same samples on every run with a given standard library, so a
  // reported sample index can be looked up again.
  std::mt19937 random(9);
  std::uniform_real_distribution<float> part(-1.0f, 1.0f);
  std::uniform_int_distribution<int> exponent(-20, 20);
  for (int i = 0; i < 200000; ++i) {
    Quat q(part(random), part(random), part(random), part(random));
    // The four adjustments overlap because their divisors share no factor. Sample 21, for
    // instance, is normalised and then scaled, so it need not stay a unit turn; the scale runs
    // from 2^-20 to 2^20.
    if (i % 3 == 0) q = glm::normalize(q);
    if (i % 7 == 0) q *= std::ldexp(1.0f, exponent(random));
    if (i % 11 == 0) q.y = 0.0f;
    if (i % 13 == 0) q.x = -0.0f;
    samples.push_back(q);
  }
  return samples;
}

TEST(TransformArithmetic, QuatProductIsGlmsBitForBit) {
  const std::vector<Quat> samples = Samples();
  for (size_t i = 0; i + 1 < samples.size(); ++i) {
    const Quat& p = samples[i];
    // Pairing from opposite ends sets the hand-picked values at the front against random ones at
    // the back. Both orders are checked because a quaternion product depends on the order of its
    // factors.
    const Quat& q = samples[samples.size() - 1 - i];
    ASSERT_EQ(Bits(engine::detail::QuatProduct(p, q)), Bits(p * q)) << "sample " << i;
    ASSERT_EQ(Bits(engine::detail::QuatProduct(q, p)), Bits(q * p)) << "sample " << i;
  }
}

TEST(TransformArithmetic, NormalizedIsGlmsBitForBitIdentityForNoLength) {
  for (const Quat& q : Samples()) ASSERT_EQ(Bits(engine::detail::Normalized(q)), Bits(glm::normalize(q)));
  // No length at all: the identity, as glm gives it.
  EXPECT_EQ(Bits(engine::detail::Normalized(Quat(0.0f, -0.0f, 0.0f, 0.0f))), Bits(Quat(1.0f, 0.0f, 0.0f, 0.0f)));
}

TEST(TransformArithmetic, NormalizedProductIsGlmsBitForBit) {
  const std::vector<Quat> samples = Samples();
  for (size_t i = 1; i < samples.size(); ++i) {
    // Neighbours are paired here, so the hand-picked values at the front also meet each other.
    const Quat& p = samples[i - 1];
    const Quat& q = samples[i];
    ASSERT_EQ(Bits(engine::detail::Normalized(engine::detail::QuatProduct(p, q))), Bits(glm::normalize(p * q)))
        << "sample " << i;
  }
}

std::array<uint32_t, 16> Bits(const glm::mat4& m) {
  std::array<uint32_t, 16> bits{};
  // glm indexes the column first, so m[3][1] lands in bits[13].
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) bits[static_cast<size_t>(c * 4 + r)] = std::bit_cast<uint32_t>(m[c][r]);
  return bits;
}

// World matrices (turned, scaled, moved, nested), general ones, and singular ones.
TEST(TransformArithmetic, InverseIsGlmsBitForBit) {
  std::mt19937 random(16);
  std::uniform_real_distribution<float> part(-3.0f, 3.0f);
  std::uniform_int_distribution<int> exponent(-12, 12);
  const std::vector<Quat> turns = Samples();
  std::vector<glm::mat4> matrices = {glm::mat4(1.0f), glm::mat4(0.0f), glm::mat4(2.0f)};
  glm::mat4 nested(1.0f);
  for (size_t i = 0; i < 100000; ++i) {
    glm::mat4 m;
    if (i % 4 == 3) {
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) m[c][r] = part(random) * std::ldexp(1.0f, exponent(random) / 4);
    } else {
      // Adding 11 skips the eleven hand-picked samples, which include zero quaternions, and starts
      // at the random ones.
      m = glm::mat4_cast(glm::normalize(turns[i + 11]));
      m[0] *= part(random);
      m[1] *= part(random);
      m[2] *= part(random);
      m[3] = glm::vec4(part(random) * 100.0f, part(random), part(random) * 0.01f, 1.0f);
      if (i % 4 == 1) {
        nested = nested * m;
        m = nested;
        // Starting again at every 64th index keeps the chain short: the matrices from i = 5 to i =
        // 65 make one product of sixteen, which is tested before the reset.
        if (i % 64 == 1) nested = glm::mat4(1.0f);
      }
      // Two equal columns leave the matrix without a true inverse, yet whatever glm yields,
      // infinities and NaNs included, must be matched. Only the copy in m changes, so the nested
      // chain goes on undamaged.
      if (i % 97 == 0) m[1] = m[0];  // singular
    }
    matrices.push_back(m);
  }
  for (size_t i = 0; i < matrices.size(); ++i)
    ASSERT_EQ(Bits(engine::detail::Inverse(matrices[i])), Bits(glm::inverse(matrices[i]))) << "matrix " << i;
}

}  // namespace
