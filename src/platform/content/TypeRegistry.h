#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/core/Component.h"

namespace engine {

// A component type known to content: its authored name, how to make one, and its
// fields and by-name methods.
class ComponentType {
 public:
  const std::string& Name() const { return m_Name; }
  std::unique_ptr<Component> Create() const { return m_Create(); }
  const std::vector<FieldInfo>& FieldList() const { return m_Fields; }
  const FieldInfo* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
  // The component as its own most-derived type, for the field functions.
  void* Raw(Component& c) const { return m_Raw(c); }
  const void* Raw(const Component& c) const { return m_Raw(const_cast<Component&>(c)); }
  std::type_index Index() const { return m_Index; }

 private:
  friend class TypeRegistry;
  explicit ComponentType(std::type_index index) : m_Index(index) {}
  std::string m_Name;
  std::type_index m_Index;
  // Plain functions: called for every component made or copied and every field read.
  std::unique_ptr<Component> (*m_Create)() = nullptr;
  void* (*m_Raw)(Component&) = nullptr;
  std::vector<FieldInfo> m_Fields;
  std::vector<MethodInfo> m_Methods;
};

template <class T>
concept DescribedComponent = requires(Fields<T>& f) { T::Describe(f); };

// Every component type content may name. Filled at start-up by the engine and the
// game; one per application, so tests never share it.
class TypeRegistry {
 public:
  // Registers T under name; T::Describe(Fields<T>&) lists its fields, if it has any.
  template <class T>
  void Register(std::string name) {
    auto type = std::unique_ptr<ComponentType>(new ComponentType(std::type_index(typeid(T))));
    type->m_Name = name;
    type->m_Create = []() -> std::unique_ptr<Component> { return MakeComponent<T>(); };
    type->m_Raw = [](Component& c) -> void* { return static_cast<T*>(&c); };
    if constexpr (DescribedComponent<T>) {
      Fields<T> f;
      T::Describe(f);
      type->m_Fields = std::move(f.List());
      type->m_Methods = std::move(f.Methods());
    }
    m_ByIndex[type->m_Index] = type.get();
    m_ByName[std::move(name)] = std::move(type);
  }
  // The type registered under name, or nullptr.
  const ComponentType* Find(std::string_view name) const;
  // The type registered for T, or nullptr.
  template <class T>
  const ComponentType* Of() const {
    auto it = m_ByIndex.find(std::type_index(typeid(T)));
    return it == m_ByIndex.end() ? nullptr : it->second;
  }
  // The registered type of a live component (by its dynamic type), or nullptr.
  const ComponentType* TypeOf(const Component& c) const;

 private:
  // Looked up by any text, without first copying it into a string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, std::unique_ptr<ComponentType>, NameHash, std::equal_to<>> m_ByName;
  std::unordered_map<std::type_index, const ComponentType*> m_ByIndex;
};

}  // namespace engine
