#include "merge/MergeComponents.h"

#include "merge/Merging.h"
#include "platform/content/TypeRegistry.h"

namespace zurlings {

void RegisterMergeComponents(engine::TypeRegistry& types) { types.Register<Merging>("Merging"); }

}  // namespace zurlings
