#include "app/common/ContentValidator.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_set>

#include "crowd/CrowdContentCheck.h"
#include "data/CatalogueCheck.h"
#include "level/BakedNavigation.h"
#include "level/DiffecultyModifierCheck.h"
#include "level/NavmeshAutoBaker.h"
#include "level/ReachableLevels.h"
#include "platform/animation/AnimatorControllerCache.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/content/Template.h"
#include "platform/content/TemplateCycles.h"
#include "platform/core/Application.h"

namespace zurlings {

namespace {

// The resource path of a file under root ("levels/Gameplay 0 Variant").
std::string ResourcePathOf(const std::filesystem::path& root, const std::filesystem::path& file) {
  std::filesystem::path rel = std::filesystem::relative(file, root);
  rel.replace_extension();
  return rel.generic_string();
}

// Collects faults, each told once: a fault met again through another file that
// refers to it (or through the catalogue check) adds nothing.
class FaultList {
 public:
  explicit FaultList(ContentReport& report) : m_Report(report) {}
  void Error(const engine::ContentError& e) { Add(m_Report.errors, e.Cause()); }
  void Error(const std::string& line) { Add(m_Report.errors, line); }
  void Warning(const std::string& line) { Add(m_Report.warnings, line); }

 private:
  void Add(std::vector<std::string>& lines, const std::string& line) {
    if (m_Told.insert(line).second) lines.push_back(line);
  }
  ContentReport& m_Report;
  std::unordered_set<std::string> m_Told;
};

// A template that spawns itself, told once per cycle however many members it has.
void CheckSelfSpawn(engine::AssetLoader& assets, const engine::Template& t, std::set<std::set<std::string>>& cycles,
                    FaultList& faults) {
  const std::vector<std::string> chain = engine::FindSelfSpawnChain(assets, t);
  if (chain.empty()) return;
  std::set<std::string> members(chain.begin(), chain.end() - 1);  // the last step repeats the first
  if (!cycles.insert(std::move(members)).second) return;
  std::string text;
  for (const std::string& step : chain) text += (text.empty() ? "" : " -> ") + step;
  faults.Error(t.Path() + ": spawns itself without end when instantiated: " + text);
}

bool HasBakedNavigation(const engine::Template& scene) {
  for (const auto& root : scene.Roots())
    if (const auto* baker = root->GetComponentInChildren<NavmeshAutoBaker>(true); baker && !baker->BakedMesh().empty())
      return true;
  return false;
}

// Starts every scene on the list that has a baker with a baked file, one frame each,
// so that each baker meets its file exactly as play does; a scene that cannot be
// loaded is the scene checks' fault, told there.
void StartScenesWithBakedNavigation(engine::Application& app, BakedNavigation::Mode mode, FaultList& faults) {
  BakedNavigation& baked = app.Service<BakedNavigation>();
  baked.mode = mode;
  std::vector<std::string> scenes;
  try {
    scenes = app.Assets().SceneList();
  } catch (const engine::ContentError&) {
    return;
  }
  for (size_t i = 0; i < scenes.size(); ++i) {
    try {
      if (!HasBakedNavigation(*app.Assets().LoadTemplate(scenes[i]).Get())) continue;
      app.LoadScene(static_cast<int>(i));
      app.Frame(1.0f / 60.0f);
    } catch (const engine::ContentError&) {
      continue;
    } catch (const std::exception& e) {
      faults.Error(scenes[i] + ": cannot be started to meet its baked navigation: " + e.what());
    }
  }
  baked.mode = BakedNavigation::Mode::kPlay;
  for (const BakedNavigation::Outcome& outcome : baked.outcomes) {
    const std::string file = outcome.path + BakedNavigation::kExtension;
    if (!outcome.fault.empty()) faults.Error(file + ": " + outcome.fault);
    else if (outcome.written) faults.Warning(file + ": written");
  }
  baked.outcomes.clear();
}

}  // namespace

ContentReport BakeNavigation(engine::Application& app) {
  ContentReport report;
  FaultList faults(report);
  StartScenesWithBakedNavigation(app, BakedNavigation::Mode::kWrite, faults);
  return report;
}

ContentReport ValidateContent(engine::Application& app) {
  ContentReport report;
  FaultList faults(report);
  engine::AssetLoader& assets = app.Assets();
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(assets.Root()))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());  // the same order on every machine

  std::set<std::set<std::string>> cycles;
  for (const auto& file : files) {
    const std::string path = ResourcePathOf(assets.Root(), file);
    ++report.filesChecked;
    try {
      const nlohmann::json doc = assets.ReadJson(path);
      if (!doc.is_object()) throw engine::ContentError(path, "", "", "expected a JSON object");
      if (doc.contains("root") || doc.contains("objects")) {
        const engine::Template& loaded = *assets.LoadTemplate(path).Get();
        CheckSelfSpawn(assets, loaded, cycles, faults);
        for (const auto& root : loaded.Roots())
          for (std::string& line : CheckCrowds(path, *root)) faults.Warning(line);
      } else if (doc.contains("states")) {
        app.Service<engine::AnimatorControllerCache>().Load(assets, path);
      }
      // Data assets ("type") and manifests are read through their users.
    } catch (const engine::ContentError& e) {
      faults.Error(e);
    }
  }
  // What the game meets before play: the scene list, its scenes, every level they reach.
  CheckReachableContent(assets, [&](const engine::ContentError& e) { faults.Error(e); });
  for (const std::string& line : CheckCatalogue(assets)) faults.Warning(line);
  for (const std::string& line : CheckDiffecultyRosters(assets)) faults.Warning(line);
  StartScenesWithBakedNavigation(app, BakedNavigation::Mode::kCheck, faults);
  return report;
}

}  // namespace zurlings
