#pragma once

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace engine {
class GameObject;
}

namespace zurlings {

// The boss duel's beam: two beams, one from each side, that meet at a point whose
// place on the line from the start (the player's side) to the end (the boss's side)
// is PositionSlider. After every frame's updates the ends follow the objects they are
// tied to, the meeting effect moves to the meeting point, and each beam is turned
// along the line, spun about its own axis and stretched to half its share of the
// distance (the beam models reach twice their z scale along their backward axis).
class LazerAttackController final : public engine::Component {
 public:
  static void Describe(engine::Fields<LazerAttackController>& f);

  // Authored values outside [0, 1] are clamped like those set through the properties.
  void Awake() override;
  // Takes InitialScale from the water beam's local x scale.
  void Start() override;
  // Places, turns and stretches both beams for this frame.
  void LateUpdate() override;

  // Meeting point as a fraction of the way from start to end, in [0, 1]; set values are clamped.
  float PositionSlider() const { return m_PositionSlider; }
  void SetPositionSlider(float value) { m_PositionSlider = engine::Clamp01(value); }
  // Length factor of both beams, in [0, 1]; set values are clamped.
  float ShootSlider() const { return m_ShootSlider; }
  void SetShootSlider(float value) { m_ShootSlider = engine::Clamp01(value); }
  // Thickness factor of both beams, in [0, 1]; set values are clamped.
  float LazerDiameter() const { return m_LazerDiameter; }
  void SetLazerDiameter(float value) { m_LazerDiameter = engine::Clamp01(value); }

  // The meeting point, the unit direction and the distance from start to end, as of
  // the last frame.
  engine::Vec3 MiddlePos() const { return m_MiddlePos; }
  engine::Vec3 StartToEndDirection() const { return m_StartToEndDirection; }
  float StartToEndDistance() const { return m_StartToEndDistance; }

  engine::GameObject* Water() const { return m_Water.Get(); }
  engine::GameObject* Fire() const { return m_Fire.Get(); }
  engine::GameObject* StartPoint() const { return m_Start.Get(); }
  engine::GameObject* EndPoint() const { return m_End.Get(); }
  engine::GameObject* MiddleParticle() const { return m_MiddleParticle.Get(); }

  // While set, the start point (the player's side) keeps to this object's world position.
  engine::Ref<engine::GameObject> StarFlowUpTrans;
  // While set, the end point (the boss's side) keeps to this object's world position.
  engine::Ref<engine::GameObject> EndFlowUpTrans;
  // Beam thickness at diameter 1.
  float InitialScale = 1.0f;

 private:
  // Turns a beam to look along forward, keeping its own spin and adding this frame's.
  void Orient(engine::GameObject& beam, engine::Vec3 forward, float dt);

  engine::Ref<engine::GameObject> m_Water;
  engine::Ref<engine::GameObject> m_Fire;
  engine::Ref<engine::GameObject> m_Start;
  engine::Ref<engine::GameObject> m_End;
  engine::Ref<engine::GameObject> m_MiddleParticle;
  float m_PositionSlider = 0.5f;
  float m_ShootSlider = 1.0f;
  float m_LazerDiameter = 1.0f;
  float m_SpiralRoationSpeed = 1.0f;  // degrees per second
  engine::Vec3 m_MiddlePos{0.0f};
  engine::Vec3 m_StartToEndDirection{0.0f};
  float m_StartToEndDistance = 0.0f;
  float m_TempLocalZRot = 0.0f;  // degrees
};

}  // namespace zurlings
