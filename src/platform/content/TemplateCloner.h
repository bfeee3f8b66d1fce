#pragma once

#include <memory>
#include <span>
#include <vector>

namespace engine {

class Component;
class ComponentType;
class GameObject;
class ObjectRegistry;
class Scene;
class TypeRegistry;
struct CloneContext;

// Copies object trees with their components' described fields. References into the
// copied trees are pointed at the copies; all other references stay as they are.
class TemplateCloner {
 public:
  TemplateCloner(ObjectRegistry& objects, const TypeRegistry& types) : m_Objects(objects), m_Types(types) {}
  // Copies of sources (copied together, so references between them follow), made for
  // scene (nullptr: detached template objects). The copies are not yet in the scene's
  // hierarchy and have not awoken: see Scene::Attach.
  std::vector<std::unique_ptr<GameObject>> Clone(std::span<const GameObject* const> sources, Scene* scene);

 private:
  // A copied component whose fields are still to be copied.
  struct Pending {
    const Component* from;
    Component* to;
    const ComponentType* type;
  };
  // The object and its live children, with empty components of the registered types.
  std::unique_ptr<GameObject> CopyTree(const GameObject& src, GameObject* parent, Scene* scene, CloneContext& ctx,
                                       std::vector<Pending>& pending) const;

  ObjectRegistry& m_Objects;
  const TypeRegistry& m_Types;
};

}  // namespace engine
