/*
 * Sets a crowd up for battle, manages its roster and sums its strength for the indicators. Start
 * picks cameras, member sides and hold state from the trainer's side, then hooks the trigger
 * volume, the touch drag and the trainer's animation relay to the crowd's handlers. A delayed call
 * registers the crowd with the indicators and subscribes to member damage, which from then on
 * raises fresh sums. Both bind only the trainer and members present at that moment. References are
 * resolved at the point of use, and a missing object is usually skipped.
 */
#include "crowd/Cult.h"

#include "characters/Player.h"
#include "characters/PlayerAnimEvent.h"
#include "characters/Zurling.h"
#include "crowd/Ball.h"
#include "crowd/ClientCultController.h"
#include "crowd/TriggerHandler.h"
#include "data/ZurlingData.h"
#include "hud/ObjectIndicatorHandler.h"
#include "level/GlobalParameters.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/math/Saturating.h"
#include "platform/navigation/NavPath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace zurlings {

// The two move speeds are not among these fields: Start copies them from the global parameters,
// and without those they stay at 1.
void Cult::Describe(engine::Fields<Cult>& f) {
  f.Add("m_Player", &Cult::m_Player)
      .Add("m_AllZurlings", &Cult::m_AllZurlings)
      .Add("m_AllAttackAssemblyPoints", &Cult::m_AllAttackAssemblyPoints)
      .Add("m_AllZurlingHolder", &Cult::m_AllZurlingHolder)
      .Add("m_CollectedBallParent", &Cult::m_CollectedBallParent)
      .Add("m_StrayTriggerHandler", &Cult::m_StrayTriggerHandler)
      .Add("m_FollowCamera", &Cult::m_FollowCamera)
      .Add("m_AttackCamera", &Cult::m_AttackCamera)
      .Add("m_AttackCamLocator", &Cult::m_AttackCamLocator)
      .Add("m_AttackCamPivot", &Cult::m_AttackCamPivot)
      .Add("m_FightcheckRadious", &Cult::m_FightcheckRadious)
      .Add("m_ConfettiTrans", &Cult::m_ConfettiTrans)
      .Add("m_CultCircle", &Cult::m_CultCircle)
      .Add("m_SpawnParticle", &Cult::m_SpawnParticle);
}

Cult::Cult() = default;
Cult::~Cult() = default;

zurlings::Player* Cult::Player() const { return m_Player.Get(); }

std::optional<PlayerType> Cult::Side() const {
  const zurlings::Player* trainer = m_Player.Get();
  // Callers compare the result with a side directly; an empty one equals neither AI nor CLIENT, so
  // such a crowd takes neither branch in Start.
  if (!trainer || !trainer->PlayerDataInfo()) return std::nullopt;
  return trainer->PlayerDataInfo()->PlayerType;
}

Zurling* Cult::ZurlingToSummon() const { return m_ZurlingToSummon.Get(); }
Ball* Cult::BallToUse() const { return m_BallToUse.Get(); }
TriggerHandler* Cult::StrayTriggerHandler() const { return m_StrayTriggerHandler.Get(); }
engine::VirtualCamera* Cult::FollowCamera() const { return m_FollowCamera.Get(); }
engine::VirtualCamera* Cult::AttackCamera() const { return m_AttackCamera.Get(); }
engine::Rigidbody* Cult::Body() const { return Owner().GetComponent<engine::Rigidbody>(); }
engine::Collider* Cult::BodyCollider() const { return Owner().GetComponent<engine::Collider>(); }

namespace {

void SetCameraActive(const engine::Ref<engine::VirtualCamera>& camera, bool active) {
  if (engine::VirtualCamera* c = camera.Get()) c->Owner().SetActive(active);
}

}  // namespace

void Cult::Start() {
  const std::optional<PlayerType> side = Side();
  SetCameraActive(m_AttackCamera, false);
  // Only the player's crowd gets its follow camera; for the others it is switched off, so they
  // don't compete for the view.
  SetCameraActive(m_FollowCamera, side == PlayerType::CLIENT);

  m_Path = std::make_unique<engine::NavPath>();

  if (TriggerHandler* trigger = m_StrayTriggerHandler.Get()) {
    trigger->OnTriggerEnterObservers.Add(*this,
                                         [this](engine::Collider& c) { OnCollisionEnterStrayAndBallOrOpponent(c); });
    trigger->OnTriggerStayObservers.Add(*this,
                                        [this](engine::Collider& c) { OnCollisionStayStrayAndBallOrOpponent(c); });
  }

  if (side == PlayerType::AI) {
    // m_Engage starts true, so a crowd begins held. Computer crowds are released here, while the
    // player's crowd stays held until DisEngage is called on it.
    DisEngage();
    for (const engine::Ref<Zurling>& member : m_AllZurlings)
      if (Zurling* z = member.Get()) {
        z->InitAnimationForGame();
        z->playerType = PlayerType::AI;
      }
  } else if (side == PlayerType::CLIENT) {
    // The controller publishes itself in Awake, so it can be found by now if it is in the scene.
    // Without it the crowd gets no drag events.
    if (ClientCultController* controller = ClientCultController::Instance())
      controller->OnControllerMoveObservers.Add(*this, [this](engine::Vec2 drag) { OnControllerMove(drag); });
    // AddZurling leaves the side unset, so members that joined before this point get it here.
    for (const engine::Ref<Zurling>& member : m_AllZurlings)
      if (Zurling* z = member.Get()) z->playerType = PlayerType::CLIENT;
  }

  m_lastPosition = Owner().Position();
  if (side == PlayerType::CLIENT) SetUpCameras();
  if (const GlobalParameters* globals = GlobalParameters::Instance()) {
    m_CultMoveSpeed = globals->CultMoveSpeed;
    m_ZurlingGoSpeed = globals->ZurlingMoveSpeed;
  }
  DelayCall([this] { SubsCribeCultIndicator(); }, kIndicatorDelay);

  if (zurlings::Player* trainer = m_Player.Get()) {
    // The relay may not exist yet. If so, wait for the trainer's ready event; otherwise hook up at
    // once, as that event may already have been raised.
    if (!trainer->PlayerAnimEvent()) {
      trainer->OnPlayerReadyObserver.Add(*this, [this] { OnPlayerReady(); });
    } else {
      OnPlayerReady();
    }
  }
  _previousFramePos = Owner().Position();
}

void Cult::SetUpCameras() {
  const GlobalParameters* globals = GlobalParameters::Instance();
  if (!globals) return;
  if (engine::VirtualCamera* follow = m_FollowCamera.Get()) {
    follow->SetFieldOfView(globals->PlayerCameraFOV);
    follow->SetFarClipPlane(globals->PlayerCameraFarPlaneDistance);
    follow->SetFollowOffset(globals->PlayerCameraFollowOffset);
    follow->SetTrackedObjectOffset(globals->PlayerCameraAimOffset);
  }
  SetUpAttackCamera();
}

void Cult::SetUpAttackCamera() {
  const GlobalParameters* globals = GlobalParameters::Instance();
  if (!globals) return;
  if (engine::GameObject* pivot = m_AttackCamPivot.Get()) pivot->SetLocalEulerAngles(globals->AttackCamPivotRotation);
  if (engine::VirtualCamera* attack = m_AttackCamera.Get()) {
    attack->SetFarClipPlane(globals->PlayerAttackCameraFarPlane);
    attack->SetFieldOfView(globals->PlayerAttackCameraFOV);
    attack->Owner().SetLocalPosition(engine::Vec3(0.0f, 0.0f, globals->AttackCamZPosition));
  }
}

// Reached either directly from Start or through the trainer's ready event. Without a relay nothing
// is hooked, so throws would not reach OnThrow and OnThrowEnd.
void Cult::OnPlayerReady() {
  zurlings::Player* trainer = m_Player.Get();
  zurlings::PlayerAnimEvent* relay = trainer ? trainer->PlayerAnimEvent() : nullptr;
  if (!relay) return;
  relay->OnThrowingBallAnimEventObserver.Add(*this, [this] { OnThrow(); });
  relay->OnThrownBallAnimEventObserver.Add(*this, [this] { OnThrowEnd(); });
  OnPlayerCompletetyDied();
}

void Cult::Update() {
  const std::optional<PlayerType> side = Side();
  // A crowd without a side also differs from CLIENT and steps here. The player's crowd must not,
  // or it would be stepped by the touch controller and again by this loop.
  if (side != PlayerType::CLIENT) LateLateUpdate();
  if (!isCultDead && !m_AttackMode && !m_AttackCult && !_isBossFightMode && side == PlayerType::CLIENT)
    CheckForCultFight();
}

// ---- roster

void Cult::AddZurling(Zurling& zurling, bool _ignorePos) {
  // There is no check for duplicates: a Zurling added twice takes two roster places and counts
  // twice in the sums.
  m_AllZurlings.emplace_back(&zurling);
  engine::GameObject& node = zurling.Owner();
  // Parenting comes before the local resets, because position, scale and rotation below are
  // relative to the holder. With _ignorePos the world position kept by this call stands.
  node.SetParent(m_AllZurlingHolder.Get(), true);
  if (!_ignorePos) node.SetLocalPosition(engine::Vec3(0.0f));
  node.SetLocalScale(engine::Vec3(1.0f));
  node.SetLocalRotation(engine::kIdentity);
  if (engine::Rigidbody* body = node.GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
  if (engine::Collider* collider = node.GetComponent<engine::Collider>()) collider->SetEnabled(true);
  zurling.InitAnimationForGame();
}

void Cult::AddPlayer(zurlings::Player& player) {
  // The slot is read from the old trainer before it is destroyed. Passing the present trainer
  // again destroys nothing and only puts it back at local zero.
  engine::GameObject* slot = &Owner();
  if (zurlings::Player* old = m_Player.Get()) {
    if (engine::GameObject* parent = old->Owner().Parent()) slot = parent;
    if (old != &player) GetScene().DestroyImmediate(&old->Owner());
  }
  engine::GameObject& node = player.Owner();
  node.SetParent(slot, false);
  node.SetLocalPosition(engine::Vec3(0.0f));
  node.SetLocalScale(engine::Vec3(1.0f));
  node.SetLocalRotation(engine::kIdentity);
  m_Player = &player;
}

void Cult::ClearPreviousZurlings() {
  for (auto it = m_AllZurlings.rbegin(); it != m_AllZurlings.rend(); ++it)
    if (Zurling* z = it->Get()) GetScene().DestroyImmediate(&z->Owner());
  // The destroyed members' references would read as none but still take up places in the list, so
  // they are removed too.
  m_AllZurlings.clear();
}

// ---- sums

namespace {

// A member without its data entry adds 0 instead of stopping the sum.
int CardHealth(const Zurling& z) { return z.ZurlingDataInfo() ? z.ZurlingDataInfo()->CardInfo.Health : 0; }
int CardDamage(const Zurling& z) { return z.ZurlingDataInfo() ? z.ZurlingDataInfo()->CardInfo.AttackDamage : 0; }

}  // namespace

int Cult::GetHealthValue() const {
  // Starting at -1 makes the result one less than the plain sum: three members with 10 health give
  // 29. The saturating add keeps large sums from wrapping round.
  int sum = -1;
  for (const engine::Ref<Zurling>& member : m_AllZurlings)
    if (const Zurling* z = member.Get()) sum = engine::SaturatingAdd(sum, CardHealth(*z));
  return sum;
}

int Cult::GetDamageValue() const {
  int sum = -1;
  for (const engine::Ref<Zurling>& member : m_AllZurlings)
    if (const Zurling* z = member.Get()) sum = engine::SaturatingAdd(sum, CardDamage(*z));
  return sum;
}

void Cult::SubsCribeCultIndicator() {
  // These sums start at 0, unlike GetHealthValue, so three members with 10 health are shown as 30.
  int health = 0;
  int damage = 0;
  for (const engine::Ref<Zurling>& member : m_AllZurlings) {
    Zurling* z = member.Get();
    if (!z) continue;
    health = engine::SaturatingAdd(health, CardHealth(*z));
    damage = engine::SaturatingAdd(damage, CardDamage(*z));
    // The listener drops the damage value and sums the roster anew. Members that join after this
    // call are not subscribed here.
    z->OnZurlingGetDamage.Add(*this, [this](int value) { OnZurlingHealthIncreased(value); });
  }
  if (ObjectIndicatorHandler* indicators = ObjectIndicatorHandler::Instance())
    indicators->SubscribeCult(*this, health, damage);
}

void Cult::OnZurlingHealthIncreased(int /*ignored*/) {
  int health = 0;
  int damage = 0;
  for (const engine::Ref<Zurling>& member : m_AllZurlings) {
    const Zurling* z = member.Get();
    // A member at 0 health drops out of both sums: with 10 health and 3 damage beside 0 health and
    // 4 damage, the event carries 10 and 3.
    if (!z || z->m_health == 0) continue;
    health = engine::SaturatingAdd(health, z->m_health);
    damage = engine::SaturatingAdd(damage, CardDamage(*z));
  }
  OnCultHealthChangeObserver.Raise(health, damage);
}

// ---- hold, timers, presentation

void Cult::DisEngage() {
  m_Engage = false;
  if (engine::Rigidbody* body = Body()) body->SetVelocity(engine::Vec3(0.0f));
}

engine::TimerHandle Cult::DelayCall(std::function<void()> action, float seconds) {
  return StartDelayedCall(seconds, [action = std::move(action)] {
    // An empty function is accepted; the timer then runs out without effect.
    if (action) action();
  });
}

void Cult::DisAbleCameras() {
  SetCameraActive(m_FollowCamera, false);
  SetCameraActive(m_AttackCamera, false);
}

void Cult::CelebrateConfetti() {
  engine::GameObject* root = m_ConfettiTrans.Get();
  engine::GameObject* first = root ? root->GetChild(0) : nullptr;
  engine::GameObject* second = root ? root->GetChild(1) : nullptr;
  // Past this check the root is known to exist and the random range holds at least one index.
  if (!first || first->ChildCount() == 0) return;
  const int r = engine::Application::Current().Rand().Range(0, static_cast<int>(first->ChildCount()));
  if (zurlings::Player* trainer = m_Player.Get())
    if (engine::GameObject* body = trainer->GetPlayerActor()) root->SetRotation(body->Rotation());
  if (engine::GameObject* effect = first->GetChild(static_cast<size_t>(r))) effect->SetActive(true);
  // The same index picks from both children, so a burst appears with its own partner; if there is
  // none, the burst shows alone.
  if (engine::GameObject* effect = second ? second->GetChild(static_cast<size_t>(r)) : nullptr) effect->SetActive(true);
}

}  // namespace zurlings
