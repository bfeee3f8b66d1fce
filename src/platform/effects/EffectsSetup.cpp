/*
 * Registers the two effect components with the given TypeRegistry, each under a string equal to
 * its class name.
 */
#include "platform/effects/EffectsSetup.h"

#include "platform/content/TypeRegistry.h"
#include "platform/effects/MeshRenderer.h"
#include "platform/effects/ParticleEffect.h"

namespace engine {

void RegisterEffectsComponents(TypeRegistry& types) {
  types.Register<ParticleEffect>("ParticleEffect");
  types.Register<MeshRenderer>("MeshRenderer");
}

}  // namespace engine
