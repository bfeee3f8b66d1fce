/*
 * Bakes a surface's navigation mesh anew, serializes it and compares the result byte for byte with
 * the file the caller loaded. A difference is either reported as a fault or, in write mode,
 * repaired by replacing the file on disk. Each call appends one outcome, whose empty fault means
 * that file and scene agree.
 */
#include "level/BakedNavigation.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/content/AssetLoader.h"
#include "platform/core/Application.h"
#include "platform/navigation/NavBakeFile.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavTileBuilder.h"

namespace zurlings {

namespace {

// Written beside the target and renamed over it, so a file is never left half written.
std::string WriteWhole(const std::filesystem::path& target, const std::string& bytes) {
  std::filesystem::path temporary = target;
  // Appends to the whole name, so "BattleGround.navmesh" becomes "BattleGround.navmesh.writing" in
  // the same folder, and the rename need not cross file systems.
  temporary += ".writing";
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) return "cannot make the folder " + target.parent_path().string() + ": " + error.message();
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the check below also catches a write that fails only
    // at the end.
    out.close();
    if (!out) return "cannot write " + temporary.string();
  }
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return "cannot replace " + target.string() + ": " + error.message();
  }
  return {};
}

}  // namespace

void BakedNavigation::CheckOrWrite(engine::Application& app, const std::string& path,
                                   const engine::NavMeshSurface& surface, std::optional<std::string>& file) {
  Outcome outcome{path, {}, false};
  const engine::NavGeometry geometry = surface.CollectGeometry();
  std::string whyEmpty;
  const engine::NavTileData tile = engine::BuildNavTile(geometry, surface.Settings(), whyEmpty);
  const std::string fresh = engine::WriteNavBake(engine::NavBakeInputHash(geometry, surface.Settings()), tile);
  // Tested before the comparison, so that an empty bake counts as a fault even when the file is
  // empty too.
  if (fresh.empty()) {
    outcome.fault = "the scene's navigation surface bakes to nothing: " + whyEmpty;
  } else if (file && *file == fresh) {
    // Current.
  } else if (mode == Mode::kWrite) {
    outcome.fault = WriteWhole(app.Assets().FileOf(path, kExtension), fresh);
    // The caller's bytes change only after a successful write; on failure they still match what
    // was loaded.
    if (outcome.fault.empty()) {
      outcome.written = true;
      file = fresh;
    }
  } else {
    outcome.fault = std::string(file ? "is not what the scene bakes to today" : "is missing") +
                    ": write it with zurlings_validate --bake-navigation";
  }
  outcomes.push_back(std::move(outcome));
}

}  // namespace zurlings
