#include "collection/CollectionComponents.h"

#include "collection/CharacterSelectionNew.h"
#include "platform/content/TypeRegistry.h"

namespace zurlings {

void RegisterCollectionComponents(engine::TypeRegistry& types) {
  types.Register<CharacterSelectionNew>("CharacterSelectionNew");
}

}  // namespace zurlings
