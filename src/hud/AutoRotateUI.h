#pragma once

#include "platform/content/Fields.h"
#include "platform/core/Component.h"

namespace zurlings {

// Spins its own screen element about the element's own z axis at a constant rate.
class AutoRotateUI final : public engine::Component {
 public:
  static void Describe(engine::Fields<AutoRotateUI>& f) { f.Add("m_Speed", &AutoRotateUI::m_Speed); }

  void Update() override;

 private:
  float m_Speed = 1.0f;  // degrees per second
};

}  // namespace zurlings
