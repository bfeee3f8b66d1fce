#pragma once

namespace engine {

class TypeRegistry;

// Makes ParticleEffect and MeshRenderer known to content by those names.
void RegisterEffectsComponents(TypeRegistry& types);

}  // namespace engine
