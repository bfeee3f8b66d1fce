#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// File names inside the data directory.
inline constexpr std::string_view kStoreFileName = "progress.db";
inline constexpr std::string_view kLogFileName = "zurlings.log";

// The directory for the player's progress and the log, chosen in this order:
// the command-line override; $ZURLINGS_DATA_DIR; $XDG_DATA_HOME/zurlings when
// XDG_DATA_HOME is an absolute path; $HOME/.local/share/zurlings. Empty
// variables count as unset. Creates the directory if it is missing; throws
// StoreError naming it when it cannot be created, or when none of the
// variables gives a place for it.
std::filesystem::path ResolveDataDirectory(
    const std::optional<std::filesystem::path>& commandLineOverride);

}  // namespace engine
