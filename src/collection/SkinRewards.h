#pragma once

namespace zurlings {

// The trainer skins given for winning a level: the level index played (before it
// advances), the skin's index in the skin browser and its name in the reports.
struct SkinReward {
  int levelIdx;
  int skinIndex;
  const char* skinName;
};

inline constexpr SkinReward kSkinRewards[] = {
    {5, 1, "player_skin_2"},
    {10, 2, "player_skin_3"},
    {15, 3, "player_skin_4"},
};

}  // namespace zurlings
