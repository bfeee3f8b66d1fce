/*
 * Adds a small z rotation to the element's current one on each update.
 */
#include "hud/AutoRotateUI.h"

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace zurlings {

void AutoRotateUI::Update() {
  // Scaled by frame time: speed 90 turns 1.8 degrees in a 0.02 second frame.
  const float degrees = m_Speed * engine::Application::Current().Clock().DeltaTime();
  engine::GameObject& element = Owner();
  element.SetLocalRotation(element.LocalRotation() * engine::EulerDegrees(engine::Vec3(0.0f, 0.0f, degrees)));
}

}  // namespace zurlings
