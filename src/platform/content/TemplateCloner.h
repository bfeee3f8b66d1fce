#pragma once

#include <memory>
#include <span>
#include <vector>

namespace engine {

class GameObject;
class ObjectRegistry;
class Scene;
class TypeRegistry;

// Copies object trees with their components' described fields. References into the
// copied trees are pointed at the copies; all other references stay as they are.
class TemplateCloner {
 public:
  TemplateCloner(ObjectRegistry& objects, const TypeRegistry& types) : m_Objects(objects), m_Types(types) {}
  // Copies of sources (copied together, so references between them follow), made for
  // scene (nullptr: detached template objects). The copies are not yet in the scene's
  // hierarchy and have not awoken: see Scene::Adopt.
  std::vector<std::unique_ptr<GameObject>> Clone(std::span<const GameObject* const> sources, Scene* scene);

 private:
  ObjectRegistry& m_Objects;
  const TypeRegistry& m_Types;
};

}  // namespace engine
