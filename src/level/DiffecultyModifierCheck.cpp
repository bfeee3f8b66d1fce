/*
 * Looks through the scene templates named in the scene list for reinforcement rosters that are too
 * short, and returns the findings as text. A list or scene that cannot be loaded adds no line
 * here, and the remaining scenes are still examined. The lines follow the order of the scene list.
 */
#include "level/DiffecultyModifierCheck.h"

#include "level/DiffecultyModifier.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/content/Template.h"

namespace zurlings {

std::vector<std::string> CheckDiffecultyRosters(engine::AssetLoader& assets) {
  std::vector<std::string> warnings;
  std::vector<std::string> scenes;
  try {
    // Entries that are not strings are passed over, and a list without a "scenes" array leaves
    // nothing to check.
    const nlohmann::json list = assets.ReadJson("scenes");
    if (list.contains("scenes") && list["scenes"].is_array())
      for (const nlohmann::json& entry : list["scenes"])
        if (entry.is_string()) scenes.push_back(entry.get<std::string>());
  } catch (const engine::ContentError&) {
    return warnings;  // the scene list's own faults are reported where it is loaded
  }
  for (const std::string& path : scenes) {
    engine::TemplateRef scene;
    try {
      scene = assets.LoadTemplate(path);
    } catch (const engine::ContentError&) {
      continue;  // reported by the file's own check
    }
    for (const auto& root : scene.Get()->Roots()) {
      std::vector<DiffecultyModifier*> modifiers;
      root->GetComponentsInChildren(modifiers, true);
      for (const DiffecultyModifier* modifier : modifiers) {
        // The full length follows from the draws: the top tier of the last band starts at 16 + 5 =
        // 21, so 22 entries are needed to reach it. A roster of 18 is reported, one of 22 is not.
        if (modifier->RosterLength() >= DiffecultyModifier::kFullRosterLength) continue;
        warnings.push_back(path + ": object '" + modifier->Owner().Name() +
                           "': field 'DiffecultyModifier.m_allZur': the reinforcement roster has " +
                           std::to_string(modifier->RosterLength()) + " entries, fewer than the " +
                           std::to_string(DiffecultyModifier::kFullRosterLength) +
                           " its draws reach; the missing indexes are never drawn");
      }
    }
  }
  return warnings;
}

}  // namespace zurlings
