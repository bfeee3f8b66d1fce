#pragma once

#include "platform/content/FieldCodec.h"

namespace engine {

// An authored amount that cannot be below zero (a size, a spacing, a duration, a
// count). Content with a negative value is refused at load with a ContentError
// naming the file, object and field. Reads as its plain value.
template <class V>
struct NonNegative {
  V value{};
  operator const V&() const { return value; }  // NOLINT(google-explicit-constructor): reads as the value
};

namespace detail {
template <class V>
bool AllAtLeastZero(const V& v) {
  if constexpr (std::is_arithmetic_v<V>) {
    return v >= V{0};  // false for not-a-number as well
  } else {
    for (glm::length_t i = 0; i < V::length(); ++i)
      if (!(v[i] >= 0.0f)) return false;
    return true;
  }
}
}  // namespace detail

template <class V>
struct FieldCodec<NonNegative<V>> : PlainCopy<NonNegative<V>> {
  static void Decode(const nlohmann::json& j, NonNegative<V>& out, DecodeContext& ctx) {
    DecodeField(j, out.value, ctx);
    if (!detail::AllAtLeastZero(out.value)) ctx.Fail("must not be negative");
  }
};

}  // namespace engine
