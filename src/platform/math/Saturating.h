#pragma once

#include <algorithm>
#include <climits>

namespace engine {

// Whole-number arithmetic that stops at the ends of int instead of wrapping, for
// amounts content or play can push to extremes (health, damage, coins).
constexpr int ClampToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }
constexpr int SaturatingAdd(int a, int b) { return ClampToInt(static_cast<long long>(a) + b); }
constexpr int SaturatingSub(int a, int b) { return ClampToInt(static_cast<long long>(a) - b); }
constexpr int SaturatingMul(int a, int b) { return ClampToInt(static_cast<long long>(a) * b); }

}  // namespace engine
