/*
 * Exposes the button's authored fields and carries out a click, looking up each authored call by
 * name when the click happens.
 */
#include "platform/ui/Button.h"

#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

void Button::Describe(Fields<Button>& f) {
  f.Add("Interactable", &Button::m_Interactable).Add("OnClick", &Button::m_Calls);
}

bool Button::Click() {
  if (!IsActiveAndEnabled() || !m_Interactable) return false;
  const TypeRegistry& types = GetScene().App().Types();
  // A call without a target is only logged; the remaining calls and the listeners still run.
  for (const MethodCall& call : m_Calls)
    if (!call.Invoke(types))
      DebugLog([&] { return "Button '" + Owner().Name() + "': no target for " + call.method.typeName + "." + call.method.methodName; });
  m_Click.Raise();
  return true;
}

}  // namespace engine
