/*
 * Ties four component types of trainers and Zurlings to the names content knows them by, so each
 * string has to match the content that uses it.
 */
#include "characters/CharacterComponents.h"

#include "characters/Player.h"
#include "characters/PlayerAnimEvent.h"
#include "characters/Zurling.h"
#include "characters/ZurlingEventTrigger.h"
#include "platform/content/TypeRegistry.h"

namespace zurlings {

void RegisterCharacterComponents(engine::TypeRegistry& types) {
  types.Register<Player>("Player");
  types.Register<PlayerAnimEvent>("PlayerAnimEvent");
  types.Register<Zurling>("Zurling");
  types.Register<ZurlingEventTrigger>("ZurlingEventTrigger");
}

}  // namespace zurlings
