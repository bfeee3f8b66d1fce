/*
 * Ties each component class to the name content uses for it; changing a string here breaks content
 * that still carries the old one, even if the class is unchanged.
 */
#include "merge/MergeComponents.h"

#include "merge/GameplayTut.h"
#include "merge/GridCell.h"
#include "merge/Merging.h"
#include "merge/NewZurlingUnlockedPanel.h"
#include "merge/Tutorials.h"
#include "platform/content/TypeRegistry.h"

namespace zurlings {

void RegisterMergeComponents(engine::TypeRegistry& types) {
  types.Register<Merging>("Merging");
  types.Register<GridCell>("GridCell");
  types.Register<Tutorials>("Tutorials");
  types.Register<GameplayTut>("GameplayTut");
  types.Register<NewZurlingUnlockedPanel>("NewZurlingUnlockedPanel");
}

}  // namespace zurlings
