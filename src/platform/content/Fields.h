#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct DecodeContext;
struct CloneContext;

// One authored field of a component or plain record, type-erased: how to read it
// from content and how to copy it when a template is instantiated.
struct FieldInfo {
  std::string name;
  std::function<void(void* object, const nlohmann::json& value, DecodeContext& ctx)> decode;
  std::function<void(const void* from, void* to, CloneContext& ctx)> copy;
  // Content must always give it: a component or record without it is refused.
  bool required = false;
};

// A method that animation events (and other by-name calls) may invoke.
struct MethodInfo {
  std::string name;
  std::function<void(void* object)> call;
};

// The list of fields of T, written once in T::Describe and used by loading,
// instantiating and validating alike.
template <class T>
class Fields {
 public:
  // Binds the authored name to a member of T or of one of its bases.
  template <class V, class Base>
  Fields& Add(std::string name, V Base::*member);
  // Marks the field added last as one every authored component or record must give;
  // fields not marked keep the default written beside their member.
  Fields& Required() {
    m_Fields.back().required = true;
    return *this;
  }
  // Refuses an authored number below minimum in the field added last.
  Fields& AtLeast(double minimum);
  // Binds a parameterless method for calls by name (animation events).
  template <class Base>
  Fields& Method(std::string name, void (Base::*method)());

  std::vector<FieldInfo>& List() { return m_Fields; }
  std::vector<MethodInfo>& Methods() { return m_Methods; }

 private:
  std::vector<FieldInfo> m_Fields;
  std::vector<MethodInfo> m_Methods;
};

// The described fields of a plain record type (made once, never changed).
template <class T>
const std::vector<FieldInfo>& RecordFields() {
  static const std::vector<FieldInfo> fields = [] {
    Fields<T> f;
    T::Describe(f);
    return std::move(f.List());
  }();
  return fields;
}

template <class T>
concept DescribedRecord = requires(Fields<T>& f) { T::Describe(f); };

}  // namespace engine
