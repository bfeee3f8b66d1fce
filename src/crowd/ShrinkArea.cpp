/*
 * Shrinks the arena and pushes crowds inwards with its walls. Start reads the end marker and the
 * global override, works out the speed, then starts two scale tweens and one move tween and
 * subscribes to the walls; without a marker or a duration above 0 it stops before that, and the
 * arena stands still. Engage and DisEngage pause and resume the three tweens together. OnColl,
 * called through the walls' contact events, moves the touching crowd with the speed Start left in
 * m_ScaleVelocity.
 */
#include "crowd/ShrinkArea.h"

#include <algorithm>
#include <cmath>

#include "crowd/Cult.h"
#include "crowd/TriggerHandler.h"
#include "level/GlobalParameters.h"
#include "platform/content/ContentError.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace zurlings {

void ShrinkArea::Describe(engine::Fields<ShrinkArea>& f) {
  f.Add("m_End", &ShrinkArea::m_End)
      .Add("m_ShrinkDuration", &ShrinkArea::m_ShrinkDuration)
      .Add("m_PushMultiplyer", &ShrinkArea::m_PushMultiplyer)
      .Add("m_TriggerHandler", &ShrinkArea::m_TriggerHandler);
}

void ShrinkArea::Start() {
  engine::GameObject* end = m_End.Get();
  if (!end) return;  // nothing to shrink to: the arena stays as authored
  // Only the marker's x scale is read; it serves as the end size for both x and z.
  m_EndSize = end->LocalScale().x;
  if (const GlobalParameters* globals = GlobalParameters::Instance(); globals && globals->OverrideGlobalShrinkDefault)
    m_ShrinkDuration = globals->ShrinkDuration;
  // A duration of 0 or less would divide by zero: the arena then stands still.
  if (!(m_ShrinkDuration > 0.0f)) {
    engine::Application::Current().Log().Write("shrink area '" + Owner().Name() +
                                               "': the shrink duration must be above 0; the arena does not shrink");
    return;
  }
  // Shrinking from a scale of 50 to 10 in 20 seconds gives 2 units per second.
  m_ScaleVelocity = std::fabs(Owner().LocalScale().x - m_EndSize) / m_ShrinkDuration;

  engine::TweenService& tweens = GetScene().Tweens();
  engine::GameObject& self = Owner();
  const float endSize = m_EndSize;
  // Each scale tween reads the current scale and replaces its own axis only, so the two run side
  // by side without undoing each other, and the height is kept.
  tweener1 = tweens.Float(
      self, [&self] { return self.LocalScale().x; },
      [&self](float x) {
        engine::Vec3 s = self.LocalScale();
        self.SetLocalScale(engine::Vec3(x, s.y, s.z));
      },
      endSize, m_ShrinkDuration);
  tweener2 = tweens.Float(
      self, [&self] { return self.LocalScale().z; },
      [&self](float z) {
        engine::Vec3 s = self.LocalScale();
        self.SetLocalScale(engine::Vec3(s.x, s.y, z));
      },
      endSize, m_ShrinkDuration);
  tweener3 = tweens.Move(self, end->Position(), m_ShrinkDuration);

  std::vector<TriggerHandler*> attached;
  for (const engine::Ref<TriggerHandler>& wall : m_TriggerHandler) {
    TriggerHandler* piece = wall.Get();
    // A wall listed twice would otherwise be subscribed twice and push a crowd twice per contact.
    if (!piece || std::find(attached.begin(), attached.end(), piece) != attached.end()) continue;
    attached.push_back(piece);
    piece->OnCollissionStayObservers.Add(*this, [this](const engine::Collision& c) { OnColl(c); });
  }
}

void ShrinkArea::Engage() {
  tweener1.Pause();
  tweener2.Pause();
  tweener3.Pause();
}

void ShrinkArea::DisEngage() {
  tweener1.Play();
  tweener2.Play();
  tweener3.Play();
}

void ShrinkArea::OnColl(const engine::Collision& contact) {
  if (!contact.gameObject) return;
  Cult* crowd = contact.gameObject->GetComponent<Cult>();
  if (!crowd) return;
  engine::DebugLog("OkayMan!");
  engine::GameObject& root = crowd->Owner();
  const engine::Vec3 p = root.Position();
  const engine::Vec3 u = engine::SafeNormalize(Owner().Position() - p);
  // Contacts arrive once per physics step, hence the fixed step time: 2 units per second, a step
  // of 0.02 seconds and a multiplier of 1.5 move the crowd 0.06 units.
  const float step = m_ScaleVelocity * engine::Application::Current().Clock().FixedDeltaTime() * m_PushMultiplyer;
  const engine::Vec3 target(p.x + u.x * step, p.y, p.z + u.z * step);
  if (engine::Rigidbody* body = root.GetComponent<engine::Rigidbody>()) {
    body->MovePosition(target);
  } else {
    root.SetPosition(target);
  }
}

}  // namespace zurlings
