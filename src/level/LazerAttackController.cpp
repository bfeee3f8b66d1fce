/*
 * Stretches two beams between a start and an end point so that they meet at an adjustable place on
 * the line. Awake clamps the authored sliders, Start records the base thickness, and LateUpdate
 * rebuilds the geometry from the current end positions each frame. Orient serves both beams in
 * turn.
 */
#include "level/LazerAttackController.h"

#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"

namespace zurlings {

void LazerAttackController::Describe(engine::Fields<LazerAttackController>& f) {
  using L = LazerAttackController;
  f.Add("m_Water", &L::m_Water)
      .Add("m_Fire", &L::m_Fire)
      .Add("m_Start", &L::m_Start)
      .Add("m_End", &L::m_End)
      .Add("m_MiddleParticle", &L::m_MiddleParticle)
      .Add("m_PositionSlider", &L::m_PositionSlider)
      .Add("m_ShootSlider", &L::m_ShootSlider)
      .Add("m_LazerDiameter", &L::m_LazerDiameter)
      .Add("m_SpiralRoationSpeed", &L::m_SpiralRoationSpeed);
}

void LazerAttackController::Awake() {
  SetPositionSlider(m_PositionSlider);
  SetShootSlider(m_ShootSlider);
  SetLazerDiameter(m_LazerDiameter);
}

void LazerAttackController::Start() {
  // This must be read before LateUpdate first overwrites the scale, or the diameter would be
  // applied twice. The fire beam uses the same value.
  if (const engine::GameObject* water = m_Water.Get()) InitialScale = water->LocalScale().x;
}

void LazerAttackController::LateUpdate() {
  engine::GameObject* start = m_Start.Get();
  engine::GameObject* end = m_End.Get();
  if (!start || !end) return;
  const float dt = engine::Application::Current().Clock().DeltaTime();

  // Both ends move before their positions are read below, otherwise the beams would trail their
  // objects by a frame.
  if (const engine::GameObject* follow = StarFlowUpTrans.Get()) start->SetPosition(follow->Position());
  if (const engine::GameObject* follow = EndFlowUpTrans.Get()) end->SetPosition(follow->Position());

  const engine::Vec3 from = start->Position();
  const engine::Vec3 to = end->Position();
  m_StartToEndDistance = engine::Distance(from, to);
  m_StartToEndDirection = engine::SafeNormalize(to - from);
  m_MiddlePos = from + m_StartToEndDirection * m_StartToEndDistance * m_PositionSlider;
  if (engine::GameObject* middle = m_MiddleParticle.Get()) middle->SetPosition(m_MiddlePos);

  const float thickness = InitialScale * m_LazerDiameter;
  // With distance 10, shoot slider 1 and position slider 0.3, this is 5. The water beam gets z
  // scale 1.5 and the fire beam 3.5, so they reach 3 and 7 units and meet at 3.
  const float halfLength = m_ShootSlider * m_StartToEndDistance * 0.5f;
  if (engine::GameObject* water = m_Water.Get()) {
    water->SetPosition(from);
    Orient(*water, -m_StartToEndDirection, dt);
    water->SetLocalScale({thickness, thickness, halfLength * m_PositionSlider});
  }
  if (engine::GameObject* fire = m_Fire.Get()) {
    fire->SetPosition(to);
    Orient(*fire, m_StartToEndDirection, dt);
    fire->SetLocalScale({thickness, thickness, halfLength * (1.0f - m_PositionSlider)});
  }
}

void LazerAttackController::Orient(engine::GameObject& beam, engine::Vec3 forward, float dt) {
  // The spin must be saved before SetRotation replaces the whole rotation; it is then put back
  // with this frame's share added.
  m_TempLocalZRot = beam.LocalEulerAngles().z;
  beam.SetRotation(engine::LookRotation(forward, engine::kUp));
  const engine::Vec3 turned = beam.LocalEulerAngles();
  beam.SetLocalEulerAngles({turned.x, turned.y, m_TempLocalZRot + m_SpiralRoationSpeed * dt});
}

}  // namespace zurlings
