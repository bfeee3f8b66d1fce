#pragma once

namespace zurlings {

// The trainer skins given for winning a level: the stored level index played
// (before it advances, not wrapped at the level count, so the sixteenth level of a
// fifteen-level game is index 15), the skin's index in the skin browser and its
// name in the reports.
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
