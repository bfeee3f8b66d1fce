#include "characters/Zurling.h"

#include <algorithm>
#include <string>
#include <utility>

#include "characters/ZurlingEventTrigger.h"
#include "crowd/Ball.h"
#include "hud/ObjectIndicatorHandler.h"
#include "level/GameController.h"
#include "level/GlobalVFXSpawnner.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Saturating.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/WorldText.h"

namespace zurlings {

namespace {

// Animator parameters of every Zurling controller.
constexpr const char* kHealthParameter = "health";
constexpr const char* kAttackTrigger = "attack";
constexpr const char* kStartGameTrigger = "start_game";
constexpr const char* kMovingParameter = "moving";

// Removes an effect later, if it has not removed itself by then.
void DestroyLater(engine::Component& timerOwner, engine::Ref<engine::GameObject> effect, float delay) {
  if (!effect) return;
  auto destroy = [effect] {
    if (engine::GameObject* e = effect.Get()) e->GetScene()->Destroy(e);
  };
  // The level's own timer outlives any one Zurling; without a level the attacker keeps it.
  if (GameController* level = GameController::Instance())
    level->DelayCall(destroy, delay);
  else
    timerOwner.Invoke(delay, destroy);
}

}  // namespace

void Zurling::Describe(engine::Fields<Zurling>& f) {
  f.Add("m_InfoTxt", &Zurling::m_InfoTxt)
      .Add("m_Data", &Zurling::m_Data)
      .Add("m_IsStray", &Zurling::m_IsStray)
      .Add("m_StrayBallCost", &Zurling::m_StrayBallCost)
      .Add("m_AnimEventTrigger", &Zurling::m_AnimEventTrigger)
      .Add("m_SpellParticlePrefabs", &Zurling::m_SpellParticlePrefabs)
      .Add("m_SpellParticleExplosionPrefabs", &Zurling::m_SpellParticleExplosionPrefabs)
      .Add("m_SpawnParticlePrefabs", &Zurling::m_SpawnParticlePrefabs)
      .Add("playerType", &Zurling::playerType)
      .Add("m_health", &Zurling::m_health);
}

// Crowds' trigger volumes look among Zurlings for strays only (balls, chests and
// crowd bodies have colliders of their own), so a Zurling that is no stray keeps its
// collider out of trigger contacts: a crowd's trigger, which holds its own members,
// then costs the physics step no test and no call for each of them.
void Zurling::SeenByTriggersWhileStray() {
  if (auto* collider = Owner().GetComponent<engine::Collider>()) collider->SetSeenByTriggers(m_IsStray);
}

void Zurling::Awake() { SeenByTriggersWhileStray(); }

void Zurling::SetIsStray(bool stray) {
  m_IsStray = stray;
  SeenByTriggersWhileStray();
  if (stray) return;
  OnStrayCollected.Raise(*this);
  if (ObjectIndicatorHandler* indicators = ObjectIndicatorHandler::Instance()) indicators->UnsubscribeZurling(*this);
}

void Zurling::SetStrayBallCost(int cost) {
  m_StrayBallCost = cost;
  OnStrayBallUpdateCollected.Raise(*this);
}

ZurlingEventTrigger* Zurling::AnimEventTrigger() const { return m_AnimEventTrigger.Get(); }

engine::AnimatorComponent* Zurling::Animator() const {
  ZurlingEventTrigger* trigger = m_AnimEventTrigger.Get();
  return trigger ? trigger->Animator() : nullptr;
}

inline engine::AnimatorComponent* Zurling::AnimatorWithParameters() {
  // Neither the relay nor its animator link is ever pointed elsewhere: while both the
  // relay and the animator found last live, that animator is still Animator().
  if (m_Parameters.found && m_AnimEventTrigger)
    if (engine::AnimatorComponent* found = m_Parameters.animator.Get()) [[likely]] return found;
  return FindAnimatorParameters();
}

engine::AnimatorComponent* Zurling::FindAnimatorParameters() {
  engine::AnimatorComponent* animator = Animator();
  if (animator && (!m_Parameters.found || animator != m_Parameters.animator.Get())) {
    auto index = [animator](const char* name) {
      return animator->FindParameter(name).value_or(AnimatorParameters::kNone);
    };
    m_Parameters = {animator,
                    animator->HasController(),
                    index(kHealthParameter),
                    index(kAttackTrigger),
                    index(kStartGameTrigger),
                    index(kMovingParameter)};
    m_HealthHeard.reset();
  }
  return animator;
}

void Zurling::SetHealth(int value) { m_health = std::clamp(value, 0, kMaxHealth); }

void Zurling::Start() {
  // The card decides the starting health, even over a value given earlier this frame.
  // A Zurling without a card keeps its authored health.
  if (m_Data) SetHealth(m_Data->CardInfo.Health);
  if (m_IsStray)
    if (ObjectIndicatorHandler* indicators = ObjectIndicatorHandler::Instance()) indicators->SubscribeZurling(*this);
  WriteLabel();
  if (ZurlingEventTrigger* trigger = m_AnimEventTrigger.Get()) {
    trigger->OnActionCharacterSpawnObserver.Add(*this, [this] { OnSpawned(); });
    trigger->OnActionSpellCastObserver.Add(*this, [this] { OnSpellCast(); });
    trigger->OnActionDiedObserver.Add(*this, [this] { OnDied(); });
  }
}

void Zurling::WriteLabel() {
  engine::WorldText* label = m_InfoTxt.Get();
  if (!label || !m_Data) return;
  const CardData& card = m_Data->CardInfo;
  // Written once: a stray's label keeps the cost it had on its first frame.
  if (m_IsStray)
    label->SetText("T: " + std::to_string(card.Catagory) + "G: " + std::to_string(card.Generation) +
                   "\nBall: " + std::to_string(m_StrayBallCost));
  else
    label->SetText("Type:" + std::to_string(card.Catagory) + "\nGen:" + std::to_string(card.Generation));
}

void Zurling::Update() {
  if (IsBossMode) return;
  if (engine::AnimatorComponent* animator = AnimatorWithParameters(); animator && m_HealthHeard != m_health) {
    // Nothing else writes this parameter; a refused write (no controller yet, no such
    // parameter) is tried again next frame.
    if (animator->SetInteger(m_Parameters.health, m_health)) m_HealthHeard = m_health;
  }
  // Most Zurlings have no cool-down under way.
  if (!m_StartAttackCoolDown && !m_StartSummonCoolDown) return;
  const float dt = engine::Application::Current().Clock().DeltaTime();
  if (m_StartAttackCoolDown) {
    m_AttackCoolDownCounter += dt;
    if (m_AttackCoolDownCounter >= kAttackCoolDown) {
      m_StartAttackCoolDown = false;
      m_AttackCoolDownCounter = 0.0f;
    }
  }
  if (m_StartSummonCoolDown) {
    m_SummonCoolDownCounter += dt;
    if (m_SummonCoolDownCounter >= kSummonCoolDown) {
      _IsStraySummoning = false;
      m_StartSummonCoolDown = false;
      m_SummonCoolDownCounter = 0.0f;
    }
  }
}

void Zurling::GiveBall(Ball& _ball) {
  engine::GameObject& ball = _ball.Owner();
  if (auto* collider = ball.GetComponent<engine::Collider>()) collider->SetEnabled(false);
  m_AllCastedBalls.emplace_back(&_ball);
  ball.SetParent(nullptr, true);
  const engine::Ref<Zurling> self(this);
  const engine::Ref<engine::GameObject> flying(&ball);
  GetScene().Tweens().Move(ball, Owner().Position(), kBallFlight).OnComplete([self, flying] {
    Zurling* zurling = self.Get();
    if (!zurling) return;
    if (GlobalVFXSpawnner* vfx = GlobalVFXSpawnner::Instance()) vfx->SpawnEnchant(zurling->Owner());
    zurling->DelayCall(
        [self, flying] {
          Zurling* holder = self.Get();
          engine::GameObject* landed = flying.Get();
          if (!holder || !landed) return;
          landed->SetParent(&holder->Owner(), true);
          landed->SetLocalPosition(engine::Vec3(0.0f));
        },
        kBallAttachDelay);
  });
  SetStrayBallCost(StrayBallCost() - 1);
  m_StartSummonCoolDown = true;
  m_SummonCoolDownCounter = 0.0f;
}

void Zurling::HideBalls() {
  for (const engine::Ref<Ball>& ball : m_AllCastedBalls)
    if (Ball* b = ball.Get()) b->Owner().SetActive(false);
}

void Zurling::Attack(Zurling* _zurling, PlayerType /*_OpponentPlayerType*/) {
  if (m_StartAttackCoolDown) return;
  m_AttackTarget = _zurling;
  m_StartAttackCoolDown = true;
  m_AttackCoolDownCounter = 0.0f;
  if (engine::AnimatorComponent* animator = AnimatorWithParameters()) animator->SetTrigger(m_Parameters.attack);
}

void Zurling::Damage(int _damageValue) {
  SetHealth(engine::SaturatingSub(m_health, _damageValue));
  OnZurlingGetDamage.Raise(m_health);
}

void Zurling::InitAnimationForGame() {
  if (engine::AnimatorComponent* animator = AnimatorWithParameters()) animator->SetTrigger(m_Parameters.startGame);
  if (auto* body = Owner().GetComponent<engine::Rigidbody>()) {
    body->SetVelocity(engine::Vec3(0.0f));
    body->SetAngularVelocity(engine::Vec3(0.0f));
  }
}

void Zurling::SetMoving(bool _isMoving) {
  if (engine::AnimatorComponent* animator = AnimatorWithParameters()) animator->SetBool(m_Parameters.moving, _isMoving);
}

engine::TimerHandle Zurling::DelayCall(std::function<void()> _CallBack, float _delay) {
  return StartDelayedCall(_delay, [callback = std::move(_CallBack)] {
    if (callback) callback();
  });
}

engine::GameObject* Zurling::SpawnEffect(const engine::TemplateRef& effect, engine::Vec3 position) {
  if (!effect) return nullptr;
  return GetScene().Instantiate(effect, position, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

engine::GameObject* Zurling::SpawnSpellEffect(const engine::TemplateRef& effect, engine::Vec3 position) {
  engine::GameObject* made = SpawnEffect(effect, position);
  if (made) made->SetLocalScale(engine::Vec3(kSpellEffectScale));
  return made;
}

void Zurling::OnSpawned() {
  if (IsBossMode) return;
  SpawnEffect(m_SpawnParticlePrefabs, Owner().Position());
}

void Zurling::OnSpellCast() {
  Zurling* target = m_AttackTarget.Get();
  if (!target || IsBossMode) return;
  const engine::Vec3 targetPosition = target->Owner().Position();
  const ZurlingEventTrigger* trigger = m_AnimEventTrigger.Get();
  const engine::GameObject* castPoint = trigger ? trigger->CastPoint() : nullptr;
  const engine::Vec3 start = castPoint ? castPoint->Position() : Owner().Position();

  engine::Ref<engine::GameObject> projectile = SpawnSpellEffect(m_SpellParticlePrefabs, start);
  if (engine::GameObject* p = projectile.Get()) {
    p->LookAt(targetPosition);
    // The projectile flies to where the target stood at the cast; whoever is the
    // target when it lands takes the hit. (Its effect must outlast the flight: a
    // tween whose object is gone never completes.)
    const engine::Ref<Zurling> self(this);
    GetScene()
        .Tweens()
        .Move(*p, targetPosition, kSpellFlight)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self, projectile] {
          if (Zurling* attacker = self.Get()) attacker->Impact(projectile);
        });
  } else {
    Impact(nullptr);  // no projectile to show: the hit lands at once
  }

  // Turn towards the target: the body takes the full look rotation in the next
  // physics step; until then only the current heading is kept upright.
  const engine::Vec3 towards = targetPosition - Owner().Position();
  if (auto* body = Owner().GetComponent<engine::Rigidbody>(); body && glm::dot(towards, towards) > 1e-12f)
    body->MoveRotation(engine::LookRotation(towards));
  Owner().SetRotation(engine::YawOnly(Owner().Rotation()));
}

void Zurling::Impact(engine::Ref<engine::GameObject> projectile) {
  Zurling* target = m_AttackTarget.Get();
  const engine::GameObject* p = projectile.Get();
  const engine::Vec3 at = target ? target->Owner().Position() : (p ? p->Position() : Owner().Position());
  engine::Ref<engine::GameObject> impact = SpawnSpellEffect(m_SpellParticleExplosionPrefabs, at);
  DestroyLater(*this, projectile, kProjectileLinger);
  DestroyLater(*this, impact, kImpactLinger);
  if (target) target->Damage(HitDamage());
}

int Zurling::HitDamage() const {
  const int attack = m_Data ? m_Data->CardInfo.AttackDamage : 0;
  const bool computerSide = playerType == PlayerType::AI || playerType == PlayerType::AI_BOSS;
  return engine::SaturatingMul(attack, computerSide ? 1 : 2);
}

void Zurling::OnDied() {
  SpawnEffect(m_SpawnParticlePrefabs, Owner().Position());
  Owner().SetActive(m_health != 0);
}

}  // namespace zurlings
