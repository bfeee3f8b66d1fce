#pragma once

namespace engine {
class TypeRegistry;
}

namespace zurlings {

// Registers the card collection and skin browser components with content.
void RegisterCollectionComponents(engine::TypeRegistry& types);

}  // namespace zurlings
