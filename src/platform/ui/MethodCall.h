#pragma once

#include <string>

#include "platform/content/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {

class TypeRegistry;

// A by-name method of a registered component type, authored as "Type.Method"
// (for example "CollectionPanel.OpenPanel"). Checked at load: the type must be
// registered and list the method with Fields::Method.
struct MethodName {
  std::string typeName;
  std::string methodName;
  bool IsSet() const { return !typeName.empty(); }
};

template <>
struct FieldCodec<MethodName> : PlainCopy<MethodName> {
  static void Decode(const nlohmann::json& j, MethodName& out, DecodeContext& ctx);
};

// An authored call of a method on a component of a target object:
// {"Target": {"ref": "<object id>"}, "Method": "Type.Method"}.
struct MethodCall {
  Ref<GameObject> target;
  MethodName method;

  static void Describe(Fields<MethodCall>& f);
  // Calls the method on the target's first component of the named type; false
  // (and nothing called) when the target is gone or carries no such component.
  bool Invoke(const TypeRegistry& types) const;
};

}  // namespace engine
