/*
 * Ties six crowd component classes to the names under which content knows them, in one call on the
 * registry passed in.
 */
#include "crowd/CrowdComponents.h"

#include "crowd/Ball.h"
#include "crowd/ChestBox.h"
#include "crowd/ClientCultController.h"
#include "crowd/Cult.h"
#include "crowd/ShrinkArea.h"
#include "crowd/TriggerHandler.h"
#include "platform/content/TypeRegistry.h"

namespace zurlings {

void RegisterCrowdComponents(engine::TypeRegistry& types) {
  // The name is a separate string, so renaming a class leaves it unchanged.
  types.Register<Cult>("Cult");
  types.Register<Ball>("Ball");
  types.Register<TriggerHandler>("TriggerHandler");
  types.Register<ChestBox>("ChestBox");
  types.Register<ShrinkArea>("ShrinkArea");
  types.Register<ClientCultController>("ClientCultController");
}

}  // namespace zurlings
