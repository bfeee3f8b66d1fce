#pragma once

namespace engine {
class TypeRegistry;
}

namespace zurlings {

// Registers the trainer and Zurling components with content.
void RegisterCharacterComponents(engine::TypeRegistry& types);

}  // namespace zurlings
