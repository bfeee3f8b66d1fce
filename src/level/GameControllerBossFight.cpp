// The boss fight of GameController: the entry from the crowd watch, the arena, the
// two staged introductions, the tap duel and its ending.
#include <algorithm>
#include <string>

#include "characters/Player.h"
#include "characters/PlayerAnimEvent.h"
#include "characters/Zurling.h"
#include "characters/ZurlingEventTrigger.h"
#include "crowd/Cult.h"
#include "crowd/ShrinkArea.h"
#include "hud/ObjectIndicatorHandler.h"
#include "hud/UIManager.h"
#include "level/BossDuelMode.h"
#include "level/BossFightInitiator.h"
#include "level/GameController.h"
#include "level/LazerAttackController.h"
#include "level/MainCameraParts.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"

namespace zurlings {

namespace {

// Seconds of each stage.
constexpr float kArenaDelay = 2.5f;           // last rival down to the arena
// Taken from the arena's own timings, so a change there also reaches the path that runs without an
// arena.
constexpr float kArenaOpening = BossFightInitiator::kSinkDelay + BossFightInitiator::kSinkDuration;
constexpr float kBlastToDuelCamera = 2.0f;    // trainer duel: beam to the duel camera
constexpr float kDuelCameraToTaps = 2.5f;     // trainer duel: duel camera to the taps
constexpr float kThreatShot = 3.0f;           // Zurling duel: threat shot to the throw
constexpr float kBallFlight = 0.5f;           // the boss's ball to its Zurling's anchor
constexpr float kBallRest = 0.2f;             // the ball rests there, then goes
// The next three delays run one after another: the taps open 3 + 1 + 2 = 6 seconds after the duel
// Zurlings come out.
constexpr float kZurlingsToShoulderCamera = 3.0f;
constexpr float kShoulderCameraToBeam = 1.0f;
constexpr float kBeamToTaps = 2.0f;
constexpr float kBeamShrink = 0.2f;
// The duel's slider: where it starts, its ends, and the decay steps a tap is worth.
constexpr float kSliderMin = 0.0f;
// Also the divisor that turns the slider into the beam's 0 to 1 position.
constexpr float kSliderMax = 100.0f;
// A tap is measured in decay, so one tap every 30 steps holds the slider level whatever rate was
// drawn. At 25 points per second and a step of 0.02 s, a step costs 0.5 and a tap gives 15.
constexpr float kTapWorthInSteps = 30.0f;
constexpr int kDuelZurlingHealth = 100;
// Trainers' "threat" clips drawn on each tap of the Zurling duel: "threat1" to "threat4".
constexpr int kThreatClips = 4;

// These small helpers accept null, so a trainer, camera or object absent from the scene skips its
// own effect without stopping the staging.
engine::AnimatorComponent* AnimatorOf(Player* trainer) { return trainer ? trainer->Animator() : nullptr; }

void FireTrigger(Player* trainer, const std::string& trigger) {
  if (engine::AnimatorComponent* animator = AnimatorOf(trainer)) animator->SetTrigger(trigger);
}

void SetHealthParameter(engine::AnimatorComponent* animator, int health) {
  if (animator) animator->SetInteger("health", health);
}

void SetCameraActive(engine::VirtualCamera* camera, bool active) {
  if (camera) camera->Owner().SetActive(active);
}

void SetObjectActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

// The prompt that asks the player to tap, shown when the duel opens and hidden on the first tap.
void SetTapPromptShown(bool shown) {
  if (const UIManager* ui = UIManager::Instance()) SetObjectActive(ui->TapTap(), shown);
}

// Null when the Zurling, its relay or the cast point is absent; callers pass that on as a beam end
// or leave out the final blast.
engine::GameObject* CastPointOf(const Zurling* zurling) {
  const ZurlingEventTrigger* relay = zurling ? zurling->AnimEventTrigger() : nullptr;
  return relay ? relay->CastPoint() : nullptr;
}

}  // namespace

// These references fill in as the fight advances: the boss at battle start, the trainer when taken
// out of the crowd, the Zurlings and the beam later still. Callers must expect null before then.
LazerAttackController* GameController::BossLazerAtk() const { return m_BossLazerAtk.Get(); }
Player* GameController::BossPlayer() const { return m_BossPlayer.Get(); }
Player* GameController::PlayerOnBossFight() const { return m_PlayerOnBossFight.Get(); }
Zurling* GameController::BossZurling() const { return m_BossZurling.Get(); }
Zurling* GameController::PlayerZurling() const { return m_PlayerZurling.Get(); }

void GameController::EnterBossFight() {
  // m_IsInBossFight stays false for another 2.5 seconds, so without this the crowd watch would
  // enter here again on the next frame. It is not released when the duel ends either, which keeps
  // the watch from announcing a second result.
  Engage = true;  // the crowd watch stops for the rest of the level
  // A BossDuelMode in the scene overrides the authored mode; without one the authored mode stands.
  if (const BossDuelMode* duel = GetScene().FindObjectOfType<BossDuelMode>()) m_CurrentBossFightMode = duel->Mode();
  engine::Application::Current().Log().Write(m_CurrentBossFightMode == BossFightModes::TRAINER_BOSS_FIGHT
                                                 ? "Boss fight: the trainers' duel"
                                                 : "Boss fight: the Zurlings' duel");
  Cult* crowd = m_PlayerCult.Get();
  if (crowd) crowd->Engage();
  if (Player* trainer = crowd ? crowd->Player() : nullptr) {
    if (engine::AnimatorComponent* animator = trainer->Animator()) animator->SetBool("moving", false);
    if (engine::GameObject* model = trainer->GetPlayerActor()) model->SetLocalRotation(engine::kIdentity);
  }
  DelayCall([this] { StartArenaPhase(); }, kArenaDelay);
}

void GameController::StartArenaPhase() {
  Cult* crowd = m_PlayerCult.Get();
  // Hiding the crowd's parent hides what is below it, the trainer included, until
  // TakeTrainerOutOfTheCrowd moves the trainer to the scene root.
  if (crowd)
    if (engine::GameObject* holder = crowd->Owner().Parent()) holder->SetActive(false);
  if (ShrinkArea* shrinking = GetScene().FindObjectOfType<ShrinkArea>()) shrinking->Owner().SetActive(false);
  if (crowd) {
    crowd->SetIsBossFightMode(true);
    crowd->Engage();
    if (auto* body = crowd->Owner().GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
    crowd->DisAbleCameras();
  }
  // The duel is marked as running, but FixedUpdate still waits, because m_EngageBossFightInput
  // remains true until the introduction has finished.
  m_IsInBossFight = true;
  SetCameraBlend(true);
  const bool zurlingDuel = m_CurrentBossFightMode == BossFightModes::ZURLING_BOSS_FIGHT;
  if (zurlingDuel) SetObjectActive(MainCameraChild(GetScene(), kBossFightOverlayChild), true);

  // The mode is captured by value, since this runs only after the arena has opened. Both paths
  // below use the same callable, so the choice of duel is made in one place.
  auto introduce = [this, zurlingDuel] {
    if (zurlingDuel) {
      IntroduceZurlingDuel();
    } else {
      IntroduceTrainerDuel();
    }
  };
  if (BossFightInitiator* arena = BossFightInitiator::Instance()) {
    arena->OpenArena(introduce);
  } else {
    // A boss level without an arena gate still stages its duel, after the same time.
    DelayCall(introduce, kArenaOpening);
  }
  if (ObjectIndicatorHandler* indicators = ObjectIndicatorHandler::Instance()) indicators->UnSubAll();
}

Player* GameController::TakeTrainerOutOfTheCrowd() {
  Cult* crowd = m_PlayerCult.Get();
  Player* trainer = crowd ? crowd->Player() : nullptr;
  // Set even when nothing can be staged, so that a missing trainer leaves it null, which
  // FixedUpdate checks before it runs the duel.
  m_PlayerOnBossFight = trainer;
  if (!trainer || !m_BossPlayer) return nullptr;
  trainer->Owner().SetParent(nullptr);
  return trainer;
}

void GameController::IntroduceTrainerDuel() {
  Player* trainer = TakeTrainerOutOfTheCrowd();
  Player* boss = m_BossPlayer.Get();
  if (!trainer || !boss) return;
  // Without an anchor the trainer stays where it is. Only the yaw is taken over, so a tilted
  // anchor does not tip the trainer.
  if (const engine::GameObject* anchor = boss->OpponentAnchorPoint()) {
    trainer->Owner().SetPosition(anchor->Position());
    trainer->Owner().SetRotation(engine::YawOnly(anchor->Rotation()));
  }
  SetCameraActive(boss->BossIntroCamera(), true);
  FireTrigger(boss, "laser_blast");
  FireTrigger(trainer, "laser_blast");
  // The beam waits for the boss's animation event and not for a timer, so it starts with the
  // gesture. Dropping the subscription first keeps a repeat of the event from making a second
  // beam.
  if (PlayerAnimEvent* relay = boss->PlayerAnimEvent())
    m_BossCue = relay->OnSpawnBlastAnimEventObserver.Subscribe([this] {
      m_BossCue.Reset();
      OnBossBlast();
    });
}

void GameController::OnBossBlast() {
  Player* boss = m_BossPlayer.Get();
  Player* trainer = m_PlayerOnBossFight.Get();
  if (!boss || !trainer) return;
  m_BossLazerAtk = SpawnBeam(trainer->HandTrans(), boss->HandTrans());
  // The prompt appears after 2 seconds and taps count 2.5 seconds later, 4.5 after the blast.
  // Presses in between are not saved up, because CarryTapToNextStep ignores them while input is
  // held.
  DelayCall(
      [this] {
        SetTapPromptShown(true);
        SetCameraBlend(false);
        // Both trainers are looked up again through their references, since either may have gone
        // during the delay.
        if (Player* bossNow = m_BossPlayer.Get()) SetCameraActive(bossNow->BossIntroCamera(), false);
        if (Player* trainerNow = m_PlayerOnBossFight.Get()) SetCameraActive(trainerNow->FinalBossFightCamera(), true);
        DelayCall([this] { m_EngageBossFightInput = false; }, kDuelCameraToTaps);
      },
      kBlastToDuelCamera);
}

void GameController::IntroduceZurlingDuel() {
  Player* trainer = TakeTrainerOutOfTheCrowd();
  Player* boss = m_BossPlayer.Get();
  if (!trainer || !boss) return;
  const engine::GameObject* anchor = boss->OpponentAnchorPoint();
  if (anchor) trainer->Owner().SetPosition(anchor->Position());
  // Clears any turn left on the model from the battle, so that it faces the way its root does once
  // the anchor's rotation is applied.
  if (engine::GameObject* model = trainer->GetPlayerActor()) model->SetLocalRotation(engine::kIdentity);
  if (anchor) trainer->Owner().SetRotation(anchor->Rotation());
  SetCameraActive(boss->BossThreatCam(), true);
  FireTrigger(boss, "threat1");
  FireTrigger(trainer, "threat2");
  DelayCall(
      [this] {
        Player* bossNow = m_BossPlayer.Get();
        if (!bossNow) return;
        SetCameraActive(bossNow->BossThreatCam(), false);
        // The threat camera was cut to; from here the change to the throw camera is eased.
        SetCameraBlend(false);
        SetCameraActive(bossNow->ZurlingThrowCam(), true);
        FireTrigger(bossNow, "throw");
        if (PlayerAnimEvent* relay = bossNow->PlayerAnimEvent())
          m_BossCue = relay->OnThrowingBallAnimEventObserver.Subscribe([this] {
            m_BossCue.Reset();
            ThrowBossZurlingBall();
          });
      },
      kThreatShot);
}

void GameController::ThrowBossZurlingBall() {
  Player* boss = m_BossPlayer.Get();
  const engine::GameObject* from = boss ? boss->BallTrans() : nullptr;
  const engine::GameObject* to = boss ? boss->ZurlingAnchorPoint() : nullptr;
  engine::GameObject* ball =
      from ? GetScene().Instantiate(m_DummyBossZurlingBallForThrowPrefabs, from->Position(), engine::kIdentity) : nullptr;
  if (!ball || !to) {
    // Nothing to throw: the Zurlings come out at once.
    BringOutDuelZurlings();
    return;
  }
  // A reference and not the raw pointer, because the ball may be destroyed before the tweens
  // complete.
  engine::Ref<engine::GameObject> thrown(ball);
  GetScene().Tweens().Move(*ball, to->Position(), kBallFlight).OnComplete([this, thrown] {
    // The second move goes to the ball's own position and serves as a wait. The Zurlings come out
    // on landing at 0.5 seconds and the ball vanishes at 0.7, so the two overlap briefly.
    if (engine::GameObject* landed = thrown.Get())
      GetScene().Tweens().Move(*landed, landed->Position(), kBallRest).OnComplete([thrown] {
        SetObjectActive(thrown.Get(), false);
      });
    BringOutDuelZurlings();
  });
}

void GameController::BringOutDuelZurlings() {
  // Each side is spawned independently: if one yields no Zurling its reference is null, and the
  // stages after it still run.
  if (Player* boss = m_BossPlayer.Get()) m_BossZurling = SpawnDuelZurling(*boss);
  if (Player* trainer = m_PlayerOnBossFight.Get()) m_PlayerZurling = SpawnDuelZurling(*trainer);
  DelayCall(
      [this] {
        SetCameraBlend(true);
        if (Player* boss = m_BossPlayer.Get()) SetCameraActive(boss->ZurlingThrowCam(), false);
        if (Player* trainer = m_PlayerOnBossFight.Get()) SetCameraActive(trainer->PlayerOnSolderGameplayCam(), true);
        DelayCall([this] { OpenDuelZurlingBeam(); }, kShoulderCameraToBeam);
      },
      kZurlingsToShoulderCamera);
}

void GameController::OpenDuelZurlingBeam() {
  // The player's cast point goes first, as SpawnBeam expects; swapping the two would reverse the
  // beam's ends.
  m_BossLazerAtk = SpawnBeam(CastPointOf(m_PlayerZurling.Get()), CastPointOf(m_BossZurling.Get()));
  DelayCall(
      [this] {
        // Unlike in the trainers' duel, the prompt and the taps start at the same moment, and the
        // overlay that StartArenaPhase put up comes down with them.
        SetTapPromptShown(true);
        SetObjectActive(MainCameraChild(GetScene(), kBossFightOverlayChild), false);
        m_EngageBossFightInput = false;
      },
      kBeamToTaps);
}

Zurling* GameController::SpawnDuelZurling(const Player& trainer) {
  const engine::GameObject* anchor = trainer.ZurlingAnchorPoint();
  if (!anchor) return nullptr;
  // The particle comes ahead of the draw, so it shows even when the list of duel Zurlings is
  // empty.
  GetScene().Instantiate(m_ZurlingSpawnedParticle, anchor->Position(), engine::kIdentity);
  if (m_AllBossFightZurlings.empty()) return nullptr;
  // The upper end is exclusive, so the size itself is never drawn. The two sides draw separately
  // and may get the same entry.
  const int entry = engine::Application::Current().Rand().Range(0, static_cast<int>(m_AllBossFightZurlings.size()));
  engine::GameObject* made =
      GetScene().Instantiate(m_AllBossFightZurlings[static_cast<size_t>(entry)], anchor->Position(), anchor->Rotation());
  Zurling* zurling = made ? made->GetComponent<Zurling>() : nullptr;
  if (!zurling) return nullptr;
  // The health is set on the Zurling and in its animator, and EndDuel sets both to zero for the
  // beaten one; keep the pair in step.
  zurling->SetHealth(kDuelZurlingHealth);
  SetHealthParameter(zurling->Animator(), kDuelZurlingHealth);
  zurling->IsBossMode = true;
  zurling->InitAnimationForGame();
  // A kinematic body is not moved by gravity or collisions, so the Zurling keeps its place at the
  // anchor.
  if (auto* body = made->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
  return zurling;
}

LazerAttackController* GameController::SpawnBeam(engine::GameObject* playerSide, engine::GameObject* bossSide) {
  engine::GameObject* made = GetScene().Instantiate(m_LaserEffectPrefabs);
  LazerAttackController* beam = made ? made->GetComponent<LazerAttackController>() : nullptr;
  if (!beam) return nullptr;
  beam->EndFlowUpTrans = bossSide;
  beam->StarFlowUpTrans = playerSide;
  return beam;
}

void GameController::FixedUpdate() {
  LazerAttackController* beam = m_BossLazerAtk.Get();
  // TakeTap comes after this check, so a press is not used up while the duel is closed or has no
  // beam.
  if (!m_IsInBossFight || m_EngageBossFightInput || !beam || !m_PlayerOnBossFight) return;
  const float dt = engine::Application::Current().Clock().FixedDeltaTime();
  const float decay = m_PlayerTappDecriment * dt;
  // Left unclamped until the tap is added, so a tap can still save a nearly lost duel: 0.3 - 0.5 +
  // 15 gives 14.8, not a defeat.
  float slider = m_PlayerTappSlider - decay;
  if (TakeTap()) {
    SetTapPromptShown(false);
    slider += decay * kTapWorthInSteps;
    if (m_CurrentBossFightMode == BossFightModes::ZURLING_BOSS_FIGHT) {
      engine::Random& rand = engine::Application::Current().Rand();
      // The range's upper end is exclusive, hence the + 1 to reach "threat4". Boss and trainer
      // draw separately.
      FireTrigger(m_BossPlayer.Get(), "threat" + std::to_string(rand.Range(1, kThreatClips + 1)));
      FireTrigger(m_PlayerOnBossFight.Get(), "threat" + std::to_string(rand.Range(1, kThreatClips + 1)));
    }
  }
  // Clamping makes the end tests below exact and keeps the beam position within 0 to 1; the
  // opening 50 becomes 0.5.
  m_PlayerTappSlider = std::clamp(slider, kSliderMin, kSliderMax);
  beam->SetPositionSlider(m_PlayerTappSlider / kSliderMax);
  if (m_PlayerTappSlider <= kSliderMin) {
    EndDuel(false);
  } else if (m_PlayerTappSlider >= kSliderMax) {
    EndDuel(true);
  }
}

bool GameController::TakeTap() {
  // A kept press goes first and leaves the current frame's press untouched for the next step or
  // for CarryTapToNextStep. If a frame runs three steps with one new press and nothing kept, the
  // first step takes it and the other two get false.
  if (m_TapPending) {
    m_TapPending = false;
    return true;
  }
  if (!engine::Application::Current().GetInput().PointerDown() || m_TapTakenThisFrame) return false;
  m_TapTakenThisFrame = true;
  return true;
}

void GameController::CarryTapToNextStep() {
  const bool duelOpen = m_IsInBossFight && !m_EngageBossFightInput;
  // Covers a frame without a physics step: the press is kept and the first step of a later frame
  // takes it. As this is a flag and not a count, several presses made before that step count as
  // one.
  if (duelOpen && engine::Application::Current().GetInput().PointerDown() && !m_TapTakenThisFrame) m_TapPending = true;
  // Cleared each frame, or the next press would be taken for one already counted. Update therefore
  // calls this ahead of its early returns, which are in force throughout the duel.
  m_TapTakenThisFrame = false;
}

void GameController::EndDuel(bool playerWon) {
  // The duel is closed before the result is raised, so observers already see it as over and the
  // next physics step cannot end it twice. Dropping the kept press leaves no tap behind.
  m_IsInBossFight = false;
  m_EngageBossFightInput = true;
  m_TapPending = false;
  Player* boss = m_BossPlayer.Get();
  Player* trainer = m_PlayerOnBossFight.Get();
  Player* winner = playerWon ? trainer : boss;
  Player* loser = playerWon ? boss : trainer;
  FireTrigger(winner, "yes");
  SetHealthParameter(AnimatorOf(loser), 0);

  // The blast appears where the losing side held its beam: the loser's hand in the trainers' duel,
  // the beaten Zurling's cast point in the other. Without such a point there is no blast, but the
  // result is still announced.
  const engine::GameObject* blastAt = nullptr;
  if (m_CurrentBossFightMode == BossFightModes::TRAINER_BOSS_FIGHT) {
    if (boss) boss->DisableBall();
    if (trainer) trainer->DisableBall();
    blastAt = loser ? loser->HandTrans() : nullptr;
  } else {
    Zurling* beaten = playerWon ? m_BossZurling.Get() : m_PlayerZurling.Get();
    if (beaten) {
      SetHealthParameter(beaten->Animator(), 0);
      beaten->SetHealth(0);
    }
    blastAt = CastPointOf(beaten);
  }
  if (blastAt) GetScene().Instantiate(m_FinalBossBlastParticlePrefabs, blastAt->Position(), engine::kIdentity);

  engine::Application::Current().Log().Write(playerWon ? "Boss duel won" : "Boss duel lost");
  OnGameOverObservers.Raise(playerWon);
  ShrinkBeamAway();
}

void GameController::ShrinkBeamAway() {
  LazerAttackController* beam = m_BossLazerAtk.Get();
  if (!beam) return;
  // The beam is released from both ends first, so during the shrinking it no longer refers to the
  // hands or cast points.
  beam->StarFlowUpTrans = nullptr;
  beam->EndFlowUpTrans = nullptr;
  engine::Ref<LazerAttackController> shrinking(beam);
  GetScene()
      .Tweens()
      .Float(
          *beam,
          [shrinking] {
            // The tween may outlive the beam, so each callback looks it up again; a beam that has
            // gone reads as diameter 0, which is also the target.
            const LazerAttackController* live = shrinking.Get();
            return live ? live->LazerDiameter() : 0.0f;
          },
          [shrinking](float diameter) {
            if (LazerAttackController* live = shrinking.Get()) live->SetLazerDiameter(diameter);
          },
          0.0f, kBeamShrink)
      .OnComplete([shrinking] {
        if (LazerAttackController* gone = shrinking.Get()) gone->Owner().SetActive(false);
      });
}

// The style applies to the camera switches that follow and stays until the next call, so each
// stage sets it for its own switch.
void GameController::SetCameraBlend(bool cut) {
  if (engine::CameraBrain* brain = MainCameraBrain(GetScene()))
    brain->SetDefaultBlend(cut ? engine::CameraBlendStyle::Cut : engine::CameraBlendStyle::EaseInOut);
}

}  // namespace zurlings
