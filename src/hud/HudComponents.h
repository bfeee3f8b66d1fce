#pragma once

namespace engine {
class TypeRegistry;
}

namespace zurlings {

// Registers the HUD components (result screen, bonus panel, toast, indicators) with content.
void RegisterHudComponents(engine::TypeRegistry& types);

}  // namespace zurlings
