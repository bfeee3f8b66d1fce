// Crowd fights: finding a rival, marching onto the fight slots, the attacks, the
// death check, the end of a fight and the vanishing of a beaten computer trainer.
#include <vector>

#include "characters/Player.h"
#include "characters/PlayerAnimEvent.h"
#include "characters/Zurling.h"
#include "crowd/Cult.h"
#include "crowd/ShrinkArea.h"
#include "crowd/TriggerHandler.h"
#include "hud/ObjectIndicatorHandler.h"
#include "level/GameController.h"
#include "level/GlobalParameters.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace zurlings {

namespace {

// Drops the pitch that a height difference between the two points would give, so whoever is turned
// by it stays upright.
engine::Quat YawTowards(engine::Vec3 from, engine::Vec3 to) {
  return engine::YawOnly(engine::LookRotation(engine::SafeNormalize(to - from)));
}

void SetKinematic(Zurling& z, bool kinematic) {
  if (engine::Rigidbody* body = z.Owner().GetComponent<engine::Rigidbody>()) body->SetIsKinematic(kinematic);
}

}  // namespace

// Takes the first match in list order, so repeated calls give the same member until it falls. A
// member on an inactive object counts as fallen whatever its health, and an empty crowd gives null
// just like a beaten one.
Zurling* Cult::GetAlieveZurling() const {
  for (const engine::Ref<Zurling>& member : m_AllZurlings) {
    Zurling* z = member.Get();
    if (z && z->Health() > 0 && z->Owner().ActiveInHierarchy()) return z;
  }
  return nullptr;
}

// Both sides must be known and differ, so two computer crowds do not fight each other, and a crowd
// without a trainer is no opponent.
bool Cult::CanFight(const Cult& other) const {
  if (m_AttackCult || m_AttackMode || &other == this) return false;
  const std::optional<PlayerType> mine = Side();
  const std::optional<PlayerType> theirs = other.Side();
  return m_Player && other.m_Player && mine && theirs && *mine != *theirs;
}

// Each call sets up just one crowd's state, slots and march, so both are needed for the two crowds
// to hold each other as targets.
void Cult::StartFightWith(Cult& other) {
  other.SetCultFightTarget(*this);
  SetCultFightTarget(other);
}

void Cult::CheckForCultFight() {
  // Only the player's crowd searches; a computer crowd is drawn in as the other half of
  // StartFightWith.
  if (Side() != PlayerType::CLIENT) return;
  const engine::Vec3 here = Owner().Position();
  // The first rival in the scene's order; the fight starts once the walk is over,
  // as starting it changes components.
  Cult* rival = nullptr;
  GetScene().ForEachObjectOfType<Cult>([&](Cult& other) {
    if (rival || &other == this || other.isCultDead) return;
    // The distance is halved before the test: with m_FightcheckRadious at 5, a rival up to 10
    // units away is within reach.
    if (engine::Distance(here, other.Owner().Position()) * 0.5f > m_FightcheckRadious) return;
    // A crowd whose last member has just fallen is beaten even before its own step
    // marks it dead: fighting it again would only restart the fight camera. (Asked
    // only of crowds within reach: the walk over the members is the dearer test.)
    if (!other.GetAlieveZurling()) return;
    if (CanFight(other)) rival = &other;
  });
  if (rival) StartFightWith(*rival);
}

void Cult::SetCultFightTarget(Cult& enemy) {
  m_AttackCult = &enemy;
  // Holds FightStep back while the members march. CheckDeath does not look at it.
  m_EngageAttacking = true;
  m_AttackMode = true;
  // A fighting crowd stands: its members marching onto the fight slots around it
  // must not shove its body (and the slots with it) aside.
  if (engine::Rigidbody* body = Body()) body->SetIsKinematic(true);
  SetTrainerBool(TrainerBool::Fighting, true);
  for (const engine::Ref<Zurling>& member : m_AllZurlings)
    if (Zurling* z = member.Get()) z->SetMoving(false);

  const engine::Vec3 here = Owner().Position();
  const engine::Vec3 there = enemy.Owner().Position();
  const engine::Quat facing = YawTowards(here, there);
  engine::GameObject* slots = nullptr;
  for (const engine::Ref<engine::GameObject>& point : m_AllAttackAssemblyPoints)
    if (engine::GameObject* p = point.Get()) {
      slots = p->Parent();
      break;
    }
  // Turning the parent swings the slots beneath it towards the enemy, so this has to come before
  // the loop below reads their positions.
  if (slots) slots->SetRotation(facing);
  if (zurlings::Player* trainer = m_Player.Get()) trainer->Owner().SetRotation(facing);

  engine::TweenService& tweens = GetScene().Tweens();
  for (size_t j = 0; j < m_AllZurlings.size(); ++j) {
    Zurling* z = m_AllZurlings[j].Get();
    const engine::GameObject* slot = j < m_AllAttackAssemblyPoints.size() ? m_AllAttackAssemblyPoints[j].Get() : nullptr;
    if (!z || !slot) continue;  // members beyond the fight slots stay where they are
    // Kinematic for the march, so that the physics does not work against the tween; EndFight hands
    // the members back to it.
    SetKinematic(*z, true);
    const engine::Quat slotRotation = slot->Rotation();
    // The member may be gone by the time the march ends; the reference then gives null and the
    // turn is skipped.
    engine::Ref<Zurling> marcher(z);
    tweens.Move(z->Owner(), slot->Position(), kFightMarch).OnComplete([this, marcher, slotRotation, j] {
      if (Zurling* arrived = marcher.Get()) arrived->Owner().SetRotation(engine::YawOnly(slotRotation));
      // All marches take the same kFightMarch, so the first member's arrival stands for
      // everyone's. The attacks open kFightSettle after it.
      if (j == 0) DelayCall([this] { m_EngageAttacking = false; }, kFightSettle);
    });
  }

  // Both crowds run this method, so the camera, arena and indicators are left to the player's side
  // and are set once per fight.
  if (Side() != PlayerType::CLIENT) return;
  engine::Application::Current().Log().Write("Fight: " + Owner().Name() + " against " + enemy.Owner().Name());
  FrameAttackCamera(enemy);
  if (ShrinkArea* arena = GetScene().FindObjectOfType<ShrinkArea>()) arena->Engage();
  if (ObjectIndicatorHandler* indicators = ObjectIndicatorHandler::Instance()) {
    indicators->HideAll = true;
    indicators->HideExcepts.emplace_back(&Owner());
    indicators->HideExcepts.emplace_back(&enemy.Owner());
  }
}

void Cult::FrameAttackCamera(const Cult& enemy) {
  const engine::Vec3 here = Owner().Position();
  const engine::Vec3 there = enemy.Owner().Position();
  if (engine::GameObject* locator = m_AttackCamLocator.Get()) {
    // The midpoint between the crowds: with one at x = 2 and the other at x = 8, the locator
    // stands at x = 5.
    locator->SetPosition(0.5f * (here + there));
    locator->SetRotation(YawTowards(here, there));
  }
  SetUpAttackCamera();
  if (engine::VirtualCamera* attack = m_AttackCamera.Get()) attack->Owner().SetActive(true);
  if (engine::VirtualCamera* follow = m_FollowCamera.Get()) follow->Owner().SetActive(false);
}

// Has to run before FightStep in the crowd's step. With no living member FightStep ends the fight
// and clears m_AttackMode, after which this check would return early and the defeat would go
// unrecorded. The isCultDead test lets the rest run once, and a crowd that is merely empty outside
// a fight is not marked.
void Cult::CheckDeath() {
  if (isCultDead || !m_AttackMode || GetAlieveZurling()) return;
  isCultDead = true;
  engine::Application::Current().Log().Write("Beaten: " + Owner().Name());
  if (zurlings::Player* trainer = m_Player.Get())
    if (engine::AnimatorComponent* animator = trainer->Animator()) animator->SetInteger("health", 0);
  if (ObjectIndicatorHandler* indicators = ObjectIndicatorHandler::Instance()) indicators->UnsubscribeCult(*this);
  if (engine::Collider* collider = BodyCollider()) collider->SetEnabled(false);
  if (engine::Rigidbody* body = Body()) body->SetIsKinematic(true);
  DelayCall(
      [this] {
        if (TriggerHandler* trigger = m_StrayTriggerHandler.Get()) trigger->Owner().SetActive(false);
      },
      kTriggerAfterDeath);
  if (engine::GameObject* ring = m_CultCircle.Get()) ring->SetActive(false);
}

void Cult::FightStep() {
  Cult* enemy = m_AttackCult.Get();
  if (!m_AttackMode || m_EngageAttacking || !enemy) return;
  const std::optional<PlayerType> mine = Side();
  const std::optional<PlayerType> theirs = enemy->Side();
  if (!m_Player || !enemy->m_Player || !mine || !theirs || *mine == *theirs) return;

  // Every living member goes for the enemy's first living member; an attack only
  // starts the attacker's swing, so that stays the same through the loop.
  Zurling* target = nullptr;
  bool looked = false;
  for (const engine::Ref<Zurling>& member : m_AllZurlings) {
    Zurling* z = member.Get();
    if (!z || z->Health() < 1) continue;
    // Asked at most once per step, and only when this crowd has a living member to attack with.
    if (!looked) target = enemy->GetAlieveZurling();
    looked = true;
    if (target) z->Attack(target, *theirs);
  }
  // The target stays null when the enemy has nobody left and also when this crowd has no living
  // attacker, so winner and loser both get here, each in its own step and each ending only its own
  // half of the fight.
  if (!target || enemy->isCultDead) EndFight();
}

// Undoes what SetCultFightTarget set up. Once m_AttackMode is off, the crowd step goes on to the
// formation again, which walks the members from their slots back to their follow points.
void Cult::EndFight() {
  m_AttackCult = nullptr;
  m_AttackMode = false;
  // A beaten crowd's body stays kinematic, as CheckDeath left it; this relies on isCultDead being
  // set before the fight ends.
  if (engine::Rigidbody* body = Body(); body && !isCultDead) body->SetIsKinematic(false);
  SetTrainerBool(TrainerBool::Fighting, false);
  for (const engine::Ref<Zurling>& member : m_AllZurlings)
    if (Zurling* z = member.Get()) SetKinematic(*z, false);
  if (Side() != PlayerType::CLIENT) return;
  if (ShrinkArea* arena = GetScene().FindObjectOfType<ShrinkArea>()) arena->DisEngage();
  DelayCall(
      [this] {
        if (engine::VirtualCamera* attack = m_AttackCamera.Get()) attack->Owner().SetActive(false);
        if (engine::VirtualCamera* follow = m_FollowCamera.Get()) follow->Owner().SetActive(true);
        // Started inside the first delay, so the indicators return kCameraReturn plus
        // kIndicatorsReturn after the end of the fight, once the follow camera is back.
        DelayCall(
            [] {
              // Looked up only now, as the handler may have gone during the two delays.
              ObjectIndicatorHandler* indicators = ObjectIndicatorHandler::Instance();
              if (!indicators) return;
              indicators->HideAll = false;
              indicators->HideExcepts.clear();
              indicators->FixAllHiddenIndicator();
            },
            kIndicatorsReturn);
      },
      kCameraReturn);
}

// Only subscribes: the trainer vanishes after its animation relay raises the event. The player's
// own trainer is left out and stays in the scene.
void Cult::OnPlayerCompletetyDied() {
  if (Side() != PlayerType::AI) return;
  zurlings::Player* trainer = m_Player.Get();
  zurlings::PlayerAnimEvent* relay = trainer ? trainer->PlayerAnimEvent() : nullptr;
  if (relay) relay->OnDiedCompletelyAnimEventObserver.Add(*this, [this] { VanishTrainer(); });
}

void Cult::VanishTrainer() {
  GameController* controller = GameController::Instance();
  if (!controller) return;
  engine::Ref<Cult> self(this);
  // The delay runs on the controller and not on this crowd, so the crowd may be gone when it
  // fires; the reference then gives null and nothing happens.
  controller->DelayCall(
      [self] {
        Cult* crowd = self.Get();
        zurlings::Player* trainer = crowd ? crowd->m_Player.Get() : nullptr;
        if (!trainer) return;
        crowd->GetScene().Instantiate(crowd->m_SpawnParticle, trainer->Owner().Position(), engine::kIdentity);
        trainer->Owner().SetActive(false);
      },
      kTrainerVanish);
}

}  // namespace zurlings
