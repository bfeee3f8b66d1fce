#pragma once

#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/MethodCall.h"

namespace engine {

// A pressable element: its object's RectNode is the area the pointer hits. The
// scene's user-interface system clicks it when the primary pointer is pressed and
// released on it (see UiSystem). A click runs the authored calls ("OnClick", in
// order) and then the listeners added in code.
class Button final : public Component {
 public:
  static void Describe(Fields<Button>& f);

  bool Interactable() const { return m_Interactable; }
  void SetInteractable(bool interactable) { m_Interactable = interactable; }
  // Listeners of the click; they live until removed or until the button dies.
  Event<>& OnClick() { return m_Click; }

  // Clicks as a player's tap would: only when the button is active, enabled and
  // interactable. Returns whether it clicked.
  bool Click();

 private:
  bool m_Interactable = true;
  std::vector<MethodCall> m_Calls;
  Event<> m_Click;
};

}  // namespace engine
