#pragma once

#include <array>
#include <span>
#include <string_view>

namespace zurlings {

// The side a trainer, and the crowd it leads, fights for. Stored as its number;
// content may also write the name.
enum class PlayerType { CLIENT = 0, AI = 1, AI_BOSS = 2 };

// Content names of the sides, in value order.
inline std::span<const std::string_view> EnumNames(PlayerType) {
  static constexpr std::array<std::string_view, 3> kNames{"CLIENT", "AI", "AI_BOSS"};
  return kNames;
}

}  // namespace zurlings
