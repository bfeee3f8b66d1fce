#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/content/CloneContext.h"

namespace engine {

class Component;
class ComponentType;
class GameObject;
class ObjectRegistry;
class Scene;
class TypeRegistry;

// Copies object trees with their components' described fields. References into the
// copied trees are pointed at the copies; all other references stay as they are.
// A cloner keeps its working tables from one copy to the next (a scene makes many),
// so a copy allocates only the objects and components it makes.
class TemplateCloner {
 public:
  TemplateCloner(ObjectRegistry& objects, const TypeRegistry& types) : m_Objects(objects), m_Types(types) {}
  // Copies of sources (copied together, so references between them follow), made for
  // scene (nullptr: detached template objects). The copies are not yet in the scene's
  // hierarchy and have not awoken: see Scene::Attach.
  std::vector<std::unique_ptr<GameObject>> Clone(std::span<const GameObject* const> sources, Scene* scene);
  // The copy of one source: the same as Clone of it alone.
  std::unique_ptr<GameObject> CloneOne(const GameObject& source, Scene* scene);

 private:
  // A copied component whose fields are still to be copied.
  struct Pending {
    const Component* from;
    Component* to;
    const ComponentType* type;
  };
  // Marks a copy under way for its lifetime.
  class CopyUnderWay;
  // Readies the tables for a copy of at most referables objects and components.
  void Begin(size_t referables);
  // The object and its live children, with empty components of the registered types.
  std::unique_ptr<GameObject> CopyTree(const GameObject& src, GameObject* parent, Scene* scene);
  // Pass 2: the field values of every component made, with references remapped into the copies.
  void CopyFields();

  ObjectRegistry& m_Objects;
  const TypeRegistry& m_Types;
  CloneContext m_Context;
  std::vector<Pending> m_Pending;
  // A copy is under way: one asked for meanwhile (no copy runs game code, but a
  // component's constructor could ask) gets a cloner and tables of its own.
  bool m_Copying = false;
};

}  // namespace engine
