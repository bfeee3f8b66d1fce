#pragma once

namespace engine {

class TypeRegistry;

// Makes "NavMeshSurface" and "NavMeshModifier" known to content.
void RegisterNavigationComponents(TypeRegistry& types);

}  // namespace engine
