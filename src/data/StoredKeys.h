#pragma once

#include <string>
#include <string_view>

namespace zurlings::StoredKeys {

// Every key the game keeps in the store. Numbers inside keys are plain decimal with
// nothing between the parts. The coin balance lives under CoinSystem::kKey.

// The raw level counter, 0 for the first level; written after each won level.
inline constexpr std::string_view kLevelIndex = "LevelLoader";
// Tutorial flags: only their presence counts; set by storing kFlagSetValue.
inline constexpr std::string_view kMergeTutorialFinished = "TutorialsMerge";
inline constexpr std::string_view kGameplayTutorialFinished = "TutorialsGameplay";
inline constexpr int kFlagSetValue = 69;
// Number of level starts reported to analytics.
inline constexpr std::string_view kSessionCount = "SESSION";
// Never written by the game; its absence marks a first start.
inline constexpr std::string_view kFirstTime = "FirstTime";
// A card's lock: its key prefix (name, category, generation) + this; 1 or absent = locked.
inline constexpr std::string_view kCardLockSuffix = "IsLocked";
// Board backup of cell n: both keys + n must exist for the cell to have a backup.
inline constexpr std::string_view kCellCategoryPrefix = "GridCellBackUpZurlingCategoryIdx";
inline constexpr std::string_view kCellZurlingPrefix = "GridCellBackUpZurling_zurlingIdx";

// The lock key of the card whose GetKeyPrefix() is keyPrefix.
inline std::string CardLockKey(std::string_view keyPrefix) {
  return std::string(keyPrefix) + std::string(kCardLockSuffix);
}
// The backup keys of the cell at position cell (0-based) of the board's cell list.
inline std::string CellCategoryKey(int cell) { return std::string(kCellCategoryPrefix) + std::to_string(cell); }
inline std::string CellZurlingKey(int cell) { return std::string(kCellZurlingPrefix) + std::to_string(cell); }

}  // namespace zurlings::StoredKeys
