#pragma once

#include <string>

#include "app/common/CrowdPilot.h"
#include <vector>

namespace engine {
class Application;
}

namespace zurlings {

// The built-in player of headless runs: it presses the buttons a player would press
// to get through a level (Battle, then Claim or Continue), one press at a time with
// a human-like pause, and steers the player's crowd with one finger while a battle
// runs (CrowdPilot).
// Deterministic: the same seed and frames give the same run.
class HeadlessBot {
 public:
  // Buttons the bot presses, most wanted first, by the object names in the scene.
  explicit HeadlessBot(std::vector<std::string> buttonPriority = {"ClaimButton", "ContinueButton", "BattleButton"});
  // Feeds this frame's input (call after Input::BeginFrame, before Application::Frame).
  void Act(engine::Application& app, float dt);
  int Presses() const { return m_Presses; }

 private:
  std::vector<std::string> m_Priority;
  CrowdPilot m_Pilot;
  std::string m_Heading;
  float m_Wait = 1.0f;  // seconds until the next press
  int m_Presses = 0;
};

}  // namespace zurlings
