#pragma once

#include <cstddef>

#include "platform/math/Math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The arithmetic of world transforms, written out so that each result has exactly the
// bits glm's own operators give: the same products and sums in the same order, lane by
// lane (fixed-seed play depends on the last bit of every position and turn). Only the
// order in which independent lanes are worked out differs, and the lanes nobody reads.
namespace engine::detail {

// Vec3(m * glm::vec4(p, 1.0f)), without the fourth row nobody reads (m[3] * 1.0f is
// m[3] exactly).
[[gnu::always_inline]] inline Vec3 MapPoint(const glm::mat4& m, Vec3 p) {
  return {(m[0][0] * p.x + m[1][0] * p.y) + (m[2][0] * p.z + m[3][0]),
          (m[0][1] * p.x + m[1][1] * p.y) + (m[2][1] * p.z + m[3][1]),
          (m[0][2] * p.x + m[1][2] * p.y) + (m[2][2] * p.z + m[3][2])};
}

#if defined(__SSE2__)

// A quaternion's four floats as they lie in memory: x, y, z, w.
static_assert(sizeof(Quat) == 4 * sizeof(float) && offsetof(Quat, x) == 0 && offsetof(Quat, w) == 3 * sizeof(float));
[[gnu::always_inline]] inline __m128 Lanes(const Quat& q) { return _mm_loadu_ps(&q.x); }
[[gnu::always_inline]] inline Quat FromLanes(__m128 v) {
  Quat q;
  _mm_storeu_ps(&q.x, v);
  return q;
}

// p * q as glm multiplies it:
//   w = ((pw*qw - px*qx) - py*qy) - pz*qz      x = ((pw*qx + px*qw) + py*qz) - pz*qy
//   y = ((pw*qy + py*qw) + pz*qx) - px*qz      z = ((pw*qz + pz*qw) + px*qy) - py*qx
// all four at once. a - b is a + (-b) exactly, so the w lane adds its second and third
// products with the sign turned.
[[gnu::always_inline]] inline Quat QuatProduct(const Quat& p, const Quat& q) {
  const __m128 a = Lanes(p);
  const __m128 b = Lanes(q);
  const __m128 wSign = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), 0, 0, 0));
  // Lanes named x, y, z, w from the lowest up.
  const __m128 t0 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3)), b);  // pw * (qx qy qz qw)
  const __m128 t1 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 2, 1, 0)),      // (px py pz px)
                               _mm_shuffle_ps(b, b, _MM_SHUFFLE(0, 3, 3, 3)));     // (qw qw qw qx)
  const __m128 t2 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 2, 1)),      // (py pz px py)
                               _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 1, 0, 2)));     // (qz qx qy qy)
  const __m128 t3 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 1, 0, 2)),      // (pz px py pz)
                               _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 0, 2, 1)));     // (qy qz qx qz)
  __m128 sum = _mm_add_ps(t0, _mm_xor_ps(t1, wSign));
  sum = _mm_add_ps(sum, _mm_xor_ps(t2, wSign));
  return FromLanes(_mm_sub_ps(sum, t3));
}

// glm::normalize(q): q times 1 / sqrt((w*w + x*x) + (y*y + z*z)), or the identity
// when that length is not above zero.
[[gnu::always_inline]] inline Quat Normalized(const Quat& q) {
  const __m128 v = Lanes(q);
  const __m128 squares = _mm_mul_ps(v, v);
  // Lane x: xx + ww, lane y: yy + zz (each sum is the same either way round).
  const __m128 pairs = _mm_add_ps(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(0, 1, 2, 3)));
  const __m128 dot = _mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 1, 1, 1)));
  const __m128 length = _mm_sqrt_ss(dot);
  if (_mm_cvtss_f32(length) <= 0.0f) [[unlikely]] return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  const __m128 oneOver = _mm_div_ss(_mm_set_ss(1.0f), length);
  return FromLanes(_mm_mul_ps(v, _mm_shuffle_ps(oneOver, oneOver, _MM_SHUFFLE(0, 0, 0, 0))));
}

#else

[[gnu::always_inline]] inline Quat QuatProduct(const Quat& p, const Quat& q) { return p * q; }
[[gnu::always_inline]] inline Quat Normalized(const Quat& q) { return glm::normalize(q); }

#endif

}  // namespace engine::detail
