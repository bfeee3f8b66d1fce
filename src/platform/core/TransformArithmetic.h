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

// One of glm::inverse's six factor columns for rows p and q of the matrix's columns 1-3:
//   (c2p*c3q - c3p*c2q, the same, c1p*c3q - c3p*c1q, c1p*c2q - c2p*c1q).
template <int P, int Q>
[[gnu::always_inline]] inline __m128 InverseFactor(__m128 c1, __m128 c2, __m128 c3) {
  const __m128 c3c2q = _mm_shuffle_ps(c3, c2, _MM_SHUFFLE(Q, Q, Q, Q));  // (c3q c3q c2q c2q)
  const __m128 c3c2p = _mm_shuffle_ps(c3, c2, _MM_SHUFFLE(P, P, P, P));
  const __m128 a = _mm_shuffle_ps(c2, c1, _MM_SHUFFLE(P, P, P, P));           // (c2p c2p c1p c1p)
  const __m128 b = _mm_shuffle_ps(c3c2q, c3c2q, _MM_SHUFFLE(2, 0, 0, 0));     // (c3q c3q c3q c2q)
  const __m128 c = _mm_shuffle_ps(c3c2p, c3c2p, _MM_SHUFFLE(2, 0, 0, 0));     // (c3p c3p c3p c2p)
  const __m128 d = _mm_shuffle_ps(c2, c1, _MM_SHUFFLE(Q, Q, Q, Q));           // (c2q c2q c1q c1q)
  return _mm_sub_ps(_mm_mul_ps(a, b), _mm_mul_ps(c, d));
}

// (column 1's row r, column 0's row r three times), glm::inverse's Vec0..Vec3.
template <int R>
[[gnu::always_inline]] inline __m128 InverseRow(__m128 c0, __m128 c1) {
  const __m128 pair = _mm_shuffle_ps(c1, c0, _MM_SHUFFLE(R, R, R, R));
  return _mm_shuffle_ps(pair, pair, _MM_SHUFFLE(2, 2, 2, 0));
}

// glm::inverse(m) for a 4x4 matrix, by its own cofactors in its own order, four lanes at
// a time. (A sign is turned by multiplying by -1, as glm does.)
[[gnu::always_inline]] inline glm::mat4 Inverse(const glm::mat4& m) {
  const __m128 c0 = _mm_loadu_ps(&m[0][0]);
  const __m128 c1 = _mm_loadu_ps(&m[1][0]);
  const __m128 c2 = _mm_loadu_ps(&m[2][0]);
  const __m128 c3 = _mm_loadu_ps(&m[3][0]);
  const __m128 fac0 = InverseFactor<2, 3>(c1, c2, c3);
  const __m128 fac1 = InverseFactor<1, 3>(c1, c2, c3);
  const __m128 fac2 = InverseFactor<1, 2>(c1, c2, c3);
  const __m128 fac3 = InverseFactor<0, 3>(c1, c2, c3);
  const __m128 fac4 = InverseFactor<0, 2>(c1, c2, c3);
  const __m128 fac5 = InverseFactor<0, 1>(c1, c2, c3);
  const __m128 vec0 = InverseRow<0>(c0, c1);
  const __m128 vec1 = InverseRow<1>(c0, c1);
  const __m128 vec2 = InverseRow<2>(c0, c1);
  const __m128 vec3 = InverseRow<3>(c0, c1);
  const __m128 signA = _mm_setr_ps(1.0f, -1.0f, 1.0f, -1.0f);
  const __m128 signB = _mm_setr_ps(-1.0f, 1.0f, -1.0f, 1.0f);
  // Inv = (a * f - b * g) + c * h, then times its sign.
  const auto column = [](__m128 a, __m128 f, __m128 b, __m128 g, __m128 c, __m128 h, __m128 sign) {
    return _mm_mul_ps(_mm_add_ps(_mm_sub_ps(_mm_mul_ps(a, f), _mm_mul_ps(b, g)), _mm_mul_ps(c, h)), sign);
  };
  const __m128 inv0 = column(vec1, fac0, vec2, fac1, vec3, fac2, signA);
  const __m128 inv1 = column(vec0, fac0, vec2, fac3, vec3, fac4, signB);
  const __m128 inv2 = column(vec0, fac1, vec1, fac3, vec3, fac5, signA);
  const __m128 inv3 = column(vec0, fac2, vec1, fac4, vec2, fac5, signB);
  // The determinant: m[0] times the first row of the result, summed (x + y) + (z + w).
  const __m128 row0 = _mm_shuffle_ps(_mm_shuffle_ps(inv0, inv1, _MM_SHUFFLE(0, 0, 0, 0)),
                                     _mm_shuffle_ps(inv2, inv3, _MM_SHUFFLE(0, 0, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));
  const __m128 dot0 = _mm_mul_ps(c0, row0);
  const __m128 pairs = _mm_add_ps(dot0, _mm_shuffle_ps(dot0, dot0, _MM_SHUFFLE(2, 3, 0, 1)));  // (x+y, ., z+w, .)
  const __m128 determinant = _mm_add_ss(pairs, _mm_movehl_ps(pairs, pairs));
  const __m128 oneOver = _mm_div_ss(_mm_set_ss(1.0f), determinant);
  const __m128 scale = _mm_shuffle_ps(oneOver, oneOver, _MM_SHUFFLE(0, 0, 0, 0));
  glm::mat4 inverse;
  _mm_storeu_ps(&inverse[0][0], _mm_mul_ps(inv0, scale));
  _mm_storeu_ps(&inverse[1][0], _mm_mul_ps(inv1, scale));
  _mm_storeu_ps(&inverse[2][0], _mm_mul_ps(inv2, scale));
  _mm_storeu_ps(&inverse[3][0], _mm_mul_ps(inv3, scale));
  return inverse;
}

#else

[[gnu::always_inline]] inline Quat QuatProduct(const Quat& p, const Quat& q) { return p * q; }
[[gnu::always_inline]] inline Quat Normalized(const Quat& q) { return glm::normalize(q); }
inline glm::mat4 Inverse(const glm::mat4& m) { return glm::inverse(m); }

#endif

}  // namespace engine::detail
