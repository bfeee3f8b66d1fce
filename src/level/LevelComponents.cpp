/*
 * Ties the level component classes to the type names by which content refers to them. It creates
 * no components itself; it only fills the registry it is given, so it has to run before content
 * naming these types is loaded.
 */
#include "level/LevelComponents.h"

#include "level/BossDuelMode.h"
#include "level/BossFightInitiator.h"
#include "level/DiffecultyModifier.h"
#include "level/GameBalanceHelper.h"
#include "level/GameController.h"
#include "level/GlobalParameters.h"
#include "level/GlobalVFXSpawnner.h"
#include "level/LazerAttackController.h"
#include "level/LevelInfoView.h"
#include "level/LevelLoader.h"
#include "level/LevelRandomizerTool.h"
#include "level/NavmeshAutoBaker.h"
#include "level/RuntimeMaterialSetter.h"
#include "platform/content/TypeRegistry.h"

namespace zurlings {

void RegisterLevelComponents(engine::TypeRegistry& types) {
  // Each string is a content name that merely matches its class name. If a class is renamed, keep
  // the string, or authored content that uses it no longer finds its type.
  types.Register<LevelLoader>("LevelLoader");
  types.Register<LevelInfoView>("LevelInfoView");
  types.Register<GlobalParameters>("GlobalParameters");
  types.Register<GameController>("GameController");
  types.Register<DiffecultyModifier>("DiffecultyModifier");
  types.Register<GlobalVFXSpawnner>("GlobalVFXSpawnner");
  types.Register<BossFightInitiator>("BossFightInitiator");
  types.Register<LazerAttackController>("LazerAttackController");
  types.Register<BossDuelMode>("BossDuelMode");
  types.Register<NavmeshAutoBaker>("NavmeshAutoBaker");
  types.Register<RuntimeMaterialSetter>("RuntimeMaterialSetter");
  types.Register<LevelRandomizerTool>("LevelRandomizerTool");
  types.Register<GameBalanceHelper>("GameBalanceHelper");
}

}  // namespace zurlings
