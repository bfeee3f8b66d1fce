#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Application;
class NavMeshSurface;
}  // namespace engine

namespace zurlings {

// What NavmeshAutoBaker does with the navigation file baked into the content
// (a per-application service, Application::Service<BakedNavigation>()). In play
// the baker only reads it. The validator checks that each file is what a bake
// of the scene gives today; --bake-navigation writes the files that are not.
class BakedNavigation {
 public:
  enum class Mode { kPlay, kCheck, kWrite };
  // Extension of the baked files beside the content ("battle/BattleGround" is
  // assets/battle/BattleGround.navmesh).
  static constexpr const char* kExtension = ".navmesh";

  // One baked file met by a starting baker, in check and write modes.
  struct Outcome {
    std::string path;   // resource path of the file
    std::string fault;  // empty when the file was current (or is now, once written)
    bool written = false;
  };

  Mode mode = Mode::kPlay;
  std::vector<Outcome> outcomes;

  // Bakes the surface's mesh afresh and compares it with file (nothing when the
  // file is missing); in write mode a file that differs is replaced (atomically,
  // beside the content) and file then holds the new bytes. Records the outcome.
  void CheckOrWrite(engine::Application& app, const std::string& path, const engine::NavMeshSurface& surface,
                    std::optional<std::string>& file);
};

}  // namespace zurlings
