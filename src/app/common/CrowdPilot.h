#pragma once

#include <optional>
#include <string>

#include "platform/math/Math.h"

namespace engine {
class Application;
class GameObject;
}  // namespace engine

namespace zurlings {

class ClientCultController;

// The headless player's thumb on the battle field. While the player's crowd is free
// to walk it holds one finger down and drags it towards what a player would go for:
// a stray the crowd carries enough balls for (or one that costs nothing), else the
// nearest ball lying on the field, else the nearest rival crowd that still stands,
// so fights and their outcome come from the crowds' own rules. Deterministic: the
// same scene gives the same finger.
class CrowdPilot {
 public:
  // Drag length in pixels: any length walks the crowd at the same speed.
  static constexpr float kDragPixels = 120.0f;

  // The finger for this frame: the pixel it is held at, or none (lifted) when there
  // is no crowd to steer. A new battle scene starts with a lifted frame, so the
  // touch controller sees a fresh press.
  std::optional<engine::Vec2> Finger(engine::Application& app);
  // What the finger heads for now ("ball", "stray", "rival" or empty).
  const std::string& Heading() const { return m_Heading; }

 private:
  const ClientCultController* m_Controller = nullptr;
  bool m_Pressed = false;
  std::string m_Heading;
};

}  // namespace zurlings
