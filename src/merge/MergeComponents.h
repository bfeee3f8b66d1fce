#pragma once

namespace engine {
class TypeRegistry;
}

namespace zurlings {

// Registers the merge board components with content.
void RegisterMergeComponents(engine::TypeRegistry& types);

}  // namespace zurlings
