#pragma once

#include "level/BossFightModes.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"

namespace zurlings {

// Placed with a boss level's arena: the duel this level stages, in place of the
// scene's own choice (GameController's m_CurrentBossFightMode). The level controller
// reads it when the boss fight begins; without one the scene's choice holds.
class BossDuelMode final : public engine::Component {
 public:
  static void Describe(engine::Fields<BossDuelMode>& f) { f.Add("Mode", &BossDuelMode::m_Mode); }

  BossFightModes Mode() const { return m_Mode; }

 private:
  BossFightModes m_Mode = BossFightModes::ZURLING_BOSS_FIGHT;
};

}  // namespace zurlings
