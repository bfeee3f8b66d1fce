#include "platform/DataDirectory.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/store/StoreError.h"

namespace engine {

namespace {

// The variable's value, or nothing when it is unset or empty.
std::optional<std::filesystem::path> ReadEnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

std::filesystem::path ChooseDataDirectory(
    const std::optional<std::filesystem::path>& commandLineOverride) {
  if (commandLineOverride && !commandLineOverride->empty()) return *commandLineOverride;
  if (auto dataDir = ReadEnvironmentPath("ZURLINGS_DATA_DIR")) return *dataDir;
  // The XDG base directory rules say a relative XDG_DATA_HOME is invalid and
  // must be ignored.
  if (auto xdgDataHome = ReadEnvironmentPath("XDG_DATA_HOME");
      xdgDataHome && xdgDataHome->is_absolute()) {
    return *xdgDataHome / "zurlings";
  }
  if (auto home = ReadEnvironmentPath("HOME")) return *home / ".local" / "share" / "zurlings";
  throw StoreError({}, "no data directory: pass one on the command line or set "
                       "ZURLINGS_DATA_DIR, XDG_DATA_HOME or HOME");
}

}  // namespace

std::filesystem::path ResolveDataDirectory(
    const std::optional<std::filesystem::path>& commandLineOverride) {
  std::filesystem::path directory = ChooseDataDirectory(commandLineOverride);
  std::error_code error;
  // Also fails when a file of that name is in the way.
  std::filesystem::create_directories(directory, error);
  if (error) throw StoreError(directory, "cannot create the data directory: " + error.message());
  return directory;
}

}  // namespace engine

