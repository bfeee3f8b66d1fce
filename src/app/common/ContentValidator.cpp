#include "app/common/ContentValidator.h"

#include <algorithm>
#include <filesystem>

#include "data/CatalogueCheck.h"
#include "level/DiffecultyModifierCheck.h"
#include "platform/animation/AnimatorControllerCache.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/core/Application.h"

namespace zurlings {

namespace {
// The resource path of a file under root ("levels/Gameplay 0 Variant").
std::string ResourcePathOf(const std::filesystem::path& root, const std::filesystem::path& file) {
  std::filesystem::path rel = std::filesystem::relative(file, root);
  rel.replace_extension();
  return rel.generic_string();
}
}  // namespace

ContentReport ValidateContent(engine::Application& app) {
  ContentReport report;
  engine::AssetLoader& assets = app.Assets();
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(assets.Root()))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());  // the same order on every machine

  for (const auto& file : files) {
    const std::string path = ResourcePathOf(assets.Root(), file);
    ++report.filesChecked;
    try {
      const nlohmann::json doc = assets.ReadJson(path);
      if (!doc.is_object()) throw engine::ContentError(path, "", "", "expected a JSON object");
      if (doc.contains("root") || doc.contains("objects")) {
        assets.LoadTemplate(path);
      } else if (doc.contains("states")) {
        app.Service<engine::AnimatorControllerCache>().Load(assets, path);
      }
      // Data assets ("type"), manifests and the scene list are read through their users.
    } catch (const engine::ContentError& e) {
      report.errors.push_back(e.what());
    }
  }
  for (std::string& line : CheckCatalogue(assets)) report.warnings.push_back(std::move(line));
  for (std::string& line : CheckDiffecultyRosters(assets)) report.warnings.push_back(std::move(line));
  return report;
}

}  // namespace zurlings
