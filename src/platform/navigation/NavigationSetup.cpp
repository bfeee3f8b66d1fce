/*
 * Ties two navigation component types to their content names, in the registry the caller passes
 * in.
 */
#include "platform/navigation/NavigationSetup.h"

#include "platform/content/TypeRegistry.h"
#include "platform/navigation/NavMeshModifier.h"
#include "platform/navigation/NavMeshSurface.h"

namespace engine {

void RegisterNavigationComponents(TypeRegistry& types) {
  types.Register<NavMeshSurface>("NavMeshSurface");
  types.Register<NavMeshModifier>("NavMeshModifier");
}

}  // namespace engine
