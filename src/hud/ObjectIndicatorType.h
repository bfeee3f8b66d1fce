#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zurlings {

// What a world indicator tracks, and so which of its looks it shows. Stored as its
// number; content may also write the name.
enum class ObjectIndicatorType : int32_t { BALL = 0, STRAY = 1, ENEMY = 2, PLAYER = 3 };

// Content names of the indicator types, in value order.
inline std::span<const std::string_view> EnumNames(ObjectIndicatorType) {
  static constexpr std::array<std::string_view, 4> kNames{"BALL", "STRAY", "ENEMY", "PLAYER"};
  return kNames;
}

}  // namespace zurlings
