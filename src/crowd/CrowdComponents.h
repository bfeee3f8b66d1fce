#pragma once

namespace engine {
class TypeRegistry;
}

namespace zurlings {

// Registers the crowd components with content.
void RegisterCrowdComponents(engine::TypeRegistry& types);

}  // namespace zurlings
