#pragma once

namespace engine {
class TypeRegistry;
}

namespace zurlings {

// Registers the level flow components (loader, progress view, global parameters,
// level controller, difficulty modifier) with content.
void RegisterLevelComponents(engine::TypeRegistry& types);

}  // namespace zurlings
