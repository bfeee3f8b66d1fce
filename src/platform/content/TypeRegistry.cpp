/*
 * Resolves authored names to component types, fields and methods, and live components back to
 * their registered type; a lookup that finds nothing gives nullptr.
 */
#include "platform/content/TypeRegistry.h"

namespace engine {

const FieldInfo* ComponentType::FindField(std::string_view name) const {
  for (const FieldInfo& f : m_Fields)
    if (f.name == name) return &f;
  return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view name) const {
  for (const MethodInfo& m : m_Methods)
    if (m.name == name) return &m;
  return nullptr;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
  auto it = m_ByName.find(name);
  return it == m_ByName.end() ? nullptr : it->second.get();
}

const ComponentType* TypeRegistry::TypeOf(const Component& c) const {
  if (c.Type()) return c.Type();
  // Keyed by the dynamic class, so an unregistered subclass of a registered type gives nullptr,
  // not its base's entry.
  auto it = m_ByIndex.find(std::type_index(typeid(c)));
  return it == m_ByIndex.end() ? nullptr : it->second;
}

}  // namespace engine
