/*
 * Registers the collection and skin picker components with the type registry, each under a string
 * equal to its class name; content refers to the types by these strings.
 */
#include "collection/CollectionComponents.h"

#include "collection/CharacterSelection.h"
#include "collection/CharacterSelectionNew.h"
#include "collection/CollectionPanel.h"
#include "collection/CollectionVisual.h"
#include "platform/content/TypeRegistry.h"

namespace zurlings {

void RegisterCollectionComponents(engine::TypeRegistry& types) {
  types.Register<CharacterSelectionNew>("CharacterSelectionNew");
  types.Register<CharacterSelection>("CharacterSelection");
  types.Register<CollectionPanel>("CollectionPanel");
  types.Register<CollectionVisual>("CollectionVisual");
}

}  // namespace zurlings
