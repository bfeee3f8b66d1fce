#include "app/common/HeadlessBot.h"

#include <cmath>

#include "platform/core/Application.h"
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
  m_Time += dt;

  // A slow circle around the screen's lower middle, as a thumb steering the crowd.
  const engine::Vec2 centre(540.0f, 600.0f);
  const engine::Vec2 finger = centre + 250.0f * engine::Vec2(std::cos(m_Time * 0.7f), std::sin(m_Time * 0.7f));
  app.GetInput().FeedPointer(finger, true);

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
