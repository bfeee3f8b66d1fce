#pragma once

#include <array>
#include <span>
#include <string_view>

namespace zurlings {

// Which boss fight a scene stages: the trainers' beam duel or the Zurlings' one.
enum class BossFightModes { TRAINER_BOSS_FIGHT = 0, ZURLING_BOSS_FIGHT = 1 };

// Content names of the modes, in value order.
inline std::span<const std::string_view> EnumNames(BossFightModes) {
  static constexpr std::array<std::string_view, 2> kNames{"TRAINER_BOSS_FIGHT", "ZURLING_BOSS_FIGHT"};
  return kNames;
}

}  // namespace zurlings
