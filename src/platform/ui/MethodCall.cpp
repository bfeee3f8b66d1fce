/*
 * Splits an authored method text into two checked names at load, and looks both up again at each
 * call to find a live component to run it on.
 */
#include "platform/ui/MethodCall.h"

#include "platform/content/AssetLoader.h"
#include "platform/content/TypeRegistry.h"

namespace engine {

void FieldCodec<MethodName>::Decode(const nlohmann::json& j, MethodName& out, DecodeContext& ctx) {
  ctx.Expect(j.is_string(), "expected \"Type.Method\"");
  const std::string text = j.get<std::string>();
  // Only the first dot splits: "A.B.C" gives type "A" and method "B.C". A text with no dot, or
  // with nothing before or after it, is refused.
  const size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
    ctx.Fail("expected \"Type.Method\", got '" + text + "'");
  out.typeName = text.substr(0, dot);
  out.methodName = text.substr(dot + 1);
  const ComponentType* type = ctx.assets.Types().Find(out.typeName);
  if (!type) ctx.Fail("unknown component type '" + out.typeName + "'");
  if (!type->FindMethod(out.methodName))
    ctx.Fail("component type '" + out.typeName + "' has no callable method '" + out.methodName + "'");
}

void MethodCall::Describe(Fields<MethodCall>& f) {
  f.Add("Target", &MethodCall::target).Add("Method", &MethodCall::method);
}

bool MethodCall::Invoke(const TypeRegistry& types) const {
  const GameObject* object = target.Get();
  const ComponentType* type = types.Find(method.typeName);
  if (!object || !type) return false;
  const MethodInfo* info = type->FindMethod(method.methodName);
  if (!info) return false;
  for (const auto& component : object->Components()) {
    if (types.TypeOf(*component) != type || !component->IsAlive()) continue;
    // The loop ends with this call, so a method that adds or removes components of the object
    // cannot disturb the walk.
    info->call(type->Raw(*component));
    return true;
  }
  return false;
}

}  // namespace engine
