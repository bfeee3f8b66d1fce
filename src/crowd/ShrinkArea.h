#pragma once

#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Tweens.h"

namespace engine {
struct Collision;
}

namespace zurlings {

class TriggerHandler;

// The level's arena boundary. From its first frame it shrinks towards the end
// marker's size and moves to the marker's position over m_ShrinkDuration seconds of
// unpaused time; every crowd body pressing against one of its wall pieces is pushed
// towards the arena's centre at the shrinking speed. The player's crowd pauses it
// during fights.
class ShrinkArea final : public engine::Component {
 public:
  static void Describe(engine::Fields<ShrinkArea>& f);

  // Works out the shrinking speed and starts the three tweens; listens to the walls.
  void Start() override;

  // Pauses the shrinking, keeping its progress.
  void Engage();
  // Resumes the shrinking where it stopped.
  void DisEngage();
  // The push: moves a crowd body touching a wall towards the arena's position in
  // the horizontal plane by m_ScaleVelocity * step * m_PushMultiplyer.
  void OnColl(const engine::Collision& contact);

  // Scale units per second, worked out on the first frame; 0 before it.
  float ScaleVelocity() const { return m_ScaleVelocity; }
  float ShrinkDuration() const { return m_ShrinkDuration; }
  bool IsShrinking() const { return tweener1.IsPlaying(); }

 private:
  engine::Ref<engine::GameObject> m_End;
  float m_EndSize = 1.0f;
  float m_ShrinkDuration = 1.0f;  // seconds; above 0
  float m_PushMultiplyer = 1.0f;
  std::vector<engine::Ref<TriggerHandler>> m_TriggerHandler;
  float m_ScaleVelocity = 0.0f;
  engine::Tween tweener1;
  engine::Tween tweener2;
  engine::Tween tweener3;
};

}  // namespace zurlings
