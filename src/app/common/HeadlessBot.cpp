/*
 * Plays by itself, one call to Act per frame: the pilot's finger becomes the pointer input, then
 * at most one wanted button is clicked. m_Wait spaces the presses out but does not hold up the
 * steering.
 */
#include "app/common/HeadlessBot.h"

#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"

namespace zurlings {

namespace {
constexpr float kPauseBetweenPresses = 1.5f;  // seconds: long enough to see each screen
}

HeadlessBot::HeadlessBot(std::vector<std::string> buttonPriority) : m_Priority(std::move(buttonPriority)) {}

void HeadlessBot::Act(engine::Application& app, float dt) {
  engine::Scene* scene = app.ActiveScene();
  if (!scene) return;

  engine::Input& input = app.GetInput();
  const std::optional<engine::Vec2> finger = m_Pilot.Finger(app);
  // Without a finger the pointer keeps its last position and is fed as released.
  input.FeedPointer(finger.value_or(input.PointerPosition()), finger.has_value());
  if (m_Pilot.Heading() != m_Heading) {
    m_Heading = m_Pilot.Heading();
    if (!m_Heading.empty()) engine::DebugLog([this] { return "bot: the crowd heads for the nearest " + m_Heading; });
  }

  // Keeps falling below zero while no wanted button can be pressed, so one that appears later is
  // pressed at once.
  m_Wait -= dt;
  if (m_Wait > 0.0f) return;
  std::vector<engine::Button*> buttons;
  scene->FindObjectsOfType(buttons);
  for (const std::string& wanted : m_Priority) {
    for (engine::Button* b : buttons) {
      if (b->Owner().Name() != wanted || !b->Interactable()) continue;
      m_Wait = kPauseBetweenPresses;
      ++m_Presses;
      b->Click();
      return;
    }
  }
}

}  // namespace zurlings
