#pragma once

namespace engine {
class TypeRegistry;
}

namespace zurlings {

// Registers the analytics component with content.
void RegisterAnalyticsComponents(engine::TypeRegistry& types);

}  // namespace zurlings
