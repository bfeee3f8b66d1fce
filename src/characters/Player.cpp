/*
 * Settles which model a trainer shows and which hand-held ball goes with it, then wires that
 * model's throw events to showing and hiding the ball. Start does this on the first frame, but
 * GetPlayerActor may choose earlier; both read the model and ball lists by one shared index before
 * DropOtherModels empties them, and Start keeps a model that was chosen early. The animator and
 * the event relay are filled in by Start alone, through UseActor.
 */
#include "characters/Player.h"

#include "characters/PlayerAnimEvent.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"

namespace zurlings {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

void SetActive(const engine::Ref<engine::VirtualCamera>& camera, bool active) {
  if (engine::VirtualCamera* c = camera.Get()) c->Owner().SetActive(active);
}

void DestroyObject(const engine::Ref<engine::GameObject>& object) {
  if (engine::GameObject* o = object.Get()) o->GetScene()->Destroy(o);
}

// An index outside the list gives an empty reference instead of a read past the end: with three
// models and two balls, index 2 finds a model but no ball, and in a list already emptied no index
// finds anything.
engine::Ref<engine::GameObject> EntryAt(const std::vector<engine::Ref<engine::GameObject>>& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)];
}

}  // namespace

void Player::Describe(engine::Fields<Player>& f) {
  f.Add("m_AllFollowPoints", &Player::m_AllFollowPoints)
      .Add("m_Data", &Player::m_Data)
      .Add("m_PlayerActor", &Player::m_PlayerActor)
      .Add("m_HoldingClientCaptorb", &Player::m_HoldingClientCaptorb)
      .Add("m_AIActor", &Player::m_AIActor)
      .Add("m_AllHoldingCaptorbs", &Player::m_AllHoldingCaptorbs)
      .Add("m_AutoClean", &Player::m_AutoClean)
      .Add("m_OpponentAnchorPoint", &Player::m_OpponentAnchorPoint)
      .Add("m_ZurlingAnchorPoint", &Player::m_ZurlingAnchorPoint)
      .Add("m_BossIntroCam", &Player::m_BossIntroCam)
      .Add("m_FinalBossFightCam", &Player::m_FinalBossFightCam)
      .Add("m_BossThreatCam", &Player::m_BossThreatCam)
      .Add("m_ZurlingThrowCam", &Player::m_ZurlingThrowCam)
      .Add("m_PlayerOnSolderGameplayCam", &Player::m_PlayerOnSolderGameplayCam);
}

engine::VirtualCamera* Player::BossIntroCamera() const { return m_BossIntroCam.Get(); }
engine::VirtualCamera* Player::FinalBossFightCamera() const { return m_FinalBossFightCam.Get(); }
engine::VirtualCamera* Player::BossThreatCam() const { return m_BossThreatCam.Get(); }
engine::VirtualCamera* Player::ZurlingThrowCam() const { return m_ZurlingThrowCam.Get(); }
engine::VirtualCamera* Player::PlayerOnSolderGameplayCam() const { return m_PlayerOnSolderGameplayCam.Get(); }

zurlings::PlayerAnimEvent* Player::PlayerAnimEvent() const { return m_PlayerAnimEvent.Get(); }
engine::AnimatorComponent* Player::Animator() const { return m_Animator.Get(); }

engine::GameObject* Player::HandTrans() const {
  const engine::GameObject* ball = m_CurrentCaptorb.Get();
  return ball ? ball->Parent() : nullptr;
}

// Only the AI type draws from the rival models; a trainer without data, or with another type such
// as AI_BOSS, uses m_PlayerActor.
bool Player::IsComputerRival() const { return m_Data && m_Data->PlayerType == PlayerType::AI; }

void Player::Start() {
  // The duel's shots stay off until the boss fight switches to them; the final
  // shot is left as authored.
  SetActive(m_BossIntroCam, false);
  SetActive(m_BossThreatCam, false);
  SetActive(m_ZurlingThrowCam, false);
  SetActive(m_PlayerOnSolderGameplayCam, false);

  // Every candidate still listed is switched off first, so that only the one chosen below comes
  // back on.
  SetActive(m_PlayerActor, false);
  for (const auto& model : m_AIActor) SetActive(model, false);

  // Drawn for every trainer, so that the random sequence does not depend on the side.
  m_AiActorIdx = engine::Application::Current().Rand().Range(0, static_cast<int>(m_AIActor.size()));

  if (IsComputerRival()) {
    // A model resolved by an early GetPlayerActor is kept: the lists are empty by then.
    if (engine::GameObject* model = EntryAt(m_AIActor, m_AiActorIdx).Get()) {
      _pActor = model;
      m_CurrentCaptorb = EntryAt(m_AllHoldingCaptorbs, m_AiActorIdx);
    }
    if (engine::GameObject* actor = _pActor.Get()) {
      actor->SetActive(true);
      UseActor(*actor);
    }
    m_HoldingClientCaptorb = nullptr;
    DestroyObject(m_PlayerActor);
    m_PlayerActor = nullptr;
  } else {
    if (engine::GameObject* actor = m_PlayerActor.Get()) {
      actor->SetActive(true);
      UseActor(*actor);
    }
    _pActor = m_PlayerActor;
    m_CurrentCaptorb = m_HoldingClientCaptorb;
    // No list index equals -1, so the call below destroys every rival model; a rival that drew 1
    // out of three keeps that one and loses 0 and 2.
    m_AiActorIdx = -1;
  }
  DropOtherModels(m_AiActorIdx);

  // Out of sight until a throw begins.
  SetActive(m_CurrentCaptorb, false);
  // The relay sits on the chosen actor, so it can be subscribed to only after UseActor has run;
  // without a relay the ball stays hidden until EnableBall is called directly.
  if (zurlings::PlayerAnimEvent* relay = m_PlayerAnimEvent.Get()) {
    relay->OnThrownBallStartAnimEventObserver.Add(*this, [this] { EnableBall(); });
    relay->OnThrowingBallAnimEventObserver.Add(*this, [this] { DisableBall(); });
  }
  for (const auto& object : m_AutoClean) DestroyObject(object);
  OnPlayerReadyObserver.Raise();
  engine::DebugLog("MainPlayerIsReady!");
}

void Player::UseActor(engine::GameObject& actor) {
  m_Animator = actor.GetComponent<engine::AnimatorComponent>();
  m_PlayerAnimEvent = actor.GetComponent<zurlings::PlayerAnimEvent>();
}

void Player::DropOtherModels(int keep) {
  for (size_t i = 0; i < m_AIActor.size(); ++i)
    if (static_cast<int>(i) != keep) DestroyObject(m_AIActor[i]);
  m_AIActor.clear();
  m_AllHoldingCaptorbs.clear();
}

// A live actor is returned as it stands, so repeated calls do not choose again. Before Start the
// index still has its initial 0, which picks the first rival model; that choice empties the lists,
// so once the model is gone a rival gets nullptr. Nothing is activated here and UseActor is not
// run: both are left to Start.
engine::GameObject* Player::GetPlayerActor() {
  if (_pActor) return _pActor.Get();
  if (IsComputerRival()) {
    if (m_AIActor.empty()) return nullptr;
    _pActor = EntryAt(m_AIActor, m_AiActorIdx);
    m_CurrentCaptorb = EntryAt(m_AllHoldingCaptorbs, m_AiActorIdx);
    DropOtherModels(m_AiActorIdx);
  } else {
    _pActor = m_PlayerActor;
    m_CurrentCaptorb = m_HoldingClientCaptorb;
  }
  return _pActor.Get();
}

void Player::EnableBall() { SetActive(m_CurrentCaptorb, true); }

void Player::DisableBall() { SetActive(m_CurrentCaptorb, false); }

}  // namespace zurlings
