/*
 * Walks from the scene list to each scene and on to the level templates its parameters call for. A
 * fault in one scene or level is passed to report and the walk goes on, unless report itself
 * throws, which ends the check and reaches the caller.
 */
#include "level/ReachableLevels.h"

#include "level/GlobalParameters.h"
#include "level/LevelLoader.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/content/Template.h"

namespace zurlings {

namespace {

// The first match in root order wins; a scene without parameters gives nullptr and so adds no
// levels.
const GlobalParameters* ParametersOf(const engine::Template& scene) {
  for (const auto& root : scene.Roots())
    if (const auto* found = root->GetComponentInChildren<GlobalParameters>(true)) return found;
  return nullptr;
}

}  // namespace

int CheckReachableContent(engine::AssetLoader& assets, const std::function<void(const engine::ContentError&)>& report) {
  std::vector<std::string> scenes;
  try {
    scenes = assets.SceneList();
  } catch (const engine::ContentError& e) {
    report(e);
    return 0;
  }
  int levels = 0;
  for (const std::string& scenePath : scenes) {
    engine::TemplateRef scene;
    try {
      scene = assets.LoadTemplate(scenePath);
      // Thrown inside the try so that a wrong kind of template takes the same path as a failed
      // load.
      if (!scene.Get()->IsScene()) throw engine::ContentError("scenes", "", "scenes", "'" + scenePath + "' is a template, not a scene");
    } catch (const engine::ContentError& e) {
      report(e);
      continue;
    }
    const GlobalParameters* parameters = ParametersOf(*scene.Get());
    const int count = parameters ? parameters->TotalLevelCount : 0;
    // The total runs across scenes and includes faulty levels: counts of 3 and 2 return 5, even if
    // one template is missing.
    for (int levelIdx = 0; levelIdx < count; ++levelIdx, ++levels) {
      const std::string path = LevelLoader::TemplatePath(levelIdx);
      try {
        const engine::TemplateRef level = assets.TryLoadTemplate(path);
        if (!level || level.Get()->IsScene())
          throw engine::ContentError(path, "", "",
                                     std::string(level ? "is a scene, not a level template" : "no such level template") +
                                         "; play reaches it (TotalLevelCount " + std::to_string(count) + " in " +
                                         scenePath + ")");
      } catch (const engine::ContentError& e) {
        report(e);
      }
    }
  }
  return levels;
}

}  // namespace zurlings
