#pragma once

#include <functional>
#include <vector>

#include "level/BossFightModes.h"
#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"

namespace engine {
class GameObject;
}

namespace zurlings {

class Cult;
class LazerAttackController;
class Player;
class Zurling;

// Directs one level's battle, on the battle root: hides the battle field until the
// Battle button, starts the battle, watches the crowds each frame until one side is
// down, announces the result, pays the end-of-level coins, shows the result screen
// with the optional bonus, advances the stored level index after a victory and
// reloads the scene on Continue. It is also the scene's one-shot timer (DelayCall).
class GameController final : public engine::Component, public SceneInstance<GameController> {
 public:
  static void Describe(engine::Fields<GameController>& f);

  // Publishes the instance; throws ContentError naming the scene file when the
  // end-of-level bonus list is empty.
  void Awake() override;
  // Schedules ResolveMissingMaterials 0.1 s later (it runs even if the root is hidden).
  void OnEnable() override;
  void Start() override;
  // The crowd watch.
  void Update() override;
  void OnDestroy() override { Withdraw(this); }

  // The player's crowd: the authored one until the battle starts, then the one found.
  Cult* PlayerCult() const;
  // Starts the battle: collects the crowds and the boss trainer, runs the difficulty
  // modifier, notes the coins and the time, and releases the crowd watch.
  void DisEngage();
  // Calls callback once after delay seconds of game time (if callback is set). The
  // call ends with the scene, or when the battle root is hidden first.
  engine::TimerHandle DelayCall(std::function<void()> callback, float delay);
  // Fixes the characters' materials by mesh name; nothing to fix until the material
  // service exists.
  void ResolveMissingMaterials();

  // The duel's state, for the HUD and the autoplay.
  bool IsInBossFight() const { return m_IsInBossFight; }
  // True while taps do not count (before the duel opens and after it ends).
  bool IsBossFightInputHeld() const { return m_EngageBossFightInput; }
  // 0 (the boss has won) to 100 (the player has won); 50 when the duel opens.
  float PlayerTappSlider() const { return m_PlayerTappSlider; }
  // Slider points lost per second; a tap is worth 30 physics steps of it.
  float PlayerTappDecriment() const { return m_PlayerTappDecriment; }
  BossFightModes CurrentBossFightMode() const { return m_CurrentBossFightMode; }
  LazerAttackController* BossLazerAtk() const;
  Player* BossPlayer() const;
  Player* PlayerOnBossFight() const;
  Zurling* BossZurling() const;
  Zurling* PlayerZurling() const;

  // The tap duel, in each physics step.
  void FixedUpdate() override;

  // The fields, in the order the level design lists them; the boss-fight ones serve
  // the boss fight.
 private:
  engine::Ref<Cult> m_PlayerCult;
  engine::TemplateRef m_LaserEffectPrefabs;
  engine::TemplateRef m_FinalBossBlastParticlePrefabs;
  engine::TemplateRef m_ZurlingSpawnedParticle;
  engine::TemplateRef m_DummyBossZurlingBallForThrowPrefabs;
  BossFightModes m_CurrentBossFightMode = BossFightModes::ZURLING_BOSS_FIGHT;
  std::vector<engine::TemplateRef> m_AllBossFightZurlings;
  // End-of-level coins by level index; past the list the last entry is paid.
  std::vector<int> m_GameEndBonus;

 public:
  // Raised once per level: true for a victory, false for a defeat.
  engine::Event<bool> OnGameOverObservers;

 private:
  std::vector<engine::Ref<Cult>> m_AllEnemyCults;
  engine::Ref<Player> m_BossPlayer;
  bool m_IsGameOver = false;
  bool m_IsInBossFight = false;
  bool m_EngageBossFightInput = true;

 public:
  // While true the battle is held and the crowd watch does nothing.
  bool Engage = true;

 private:
  int m_InitialCoin = 0;
  float m_PlayerTappSlider = 50.0f;
  float m_PlayerTappDecriment = 5.0f;  // per second
  engine::Ref<LazerAttackController> m_BossLazerAtk;
  engine::Ref<Player> m_PlayerOnBossFight;
  engine::Ref<Zurling> m_BossZurling;
  engine::Ref<Zurling> m_PlayerZurling;
  float m_TimeCounter = 0.0f;  // seconds since the application started, at battle start
  // The boss's animation cue the introduction waits for; taken once.
  engine::Subscription m_BossCue;
  // A press this frame's physics steps already counted, and one left for the next step.
  bool m_TapTakenThisFrame = false;
  bool m_TapPending = false;

  void OnGameOver(bool _victory);
  void ShowResultScreen(bool victory);
  // The skin rewarded for winning the level of stored index rawLevelIdx, if any.
  void UnlockLevelReward(int rawLevelIdx);
  void OnBonusEvaluated(int multiplier, int coinDiff);
  // ---- the boss fight (GameControllerBossFight.cpp)
  // From the crowd watch once every rival is down: holds the battle, then stages
  // the arena 2.5 s later.
  void EnterBossFight();
  void StartArenaPhase();
  // Sets m_PlayerOnBossFight to the crowd's trainer and moves it from the hidden crowd
  // to the scene root; nullptr (nothing to stage) without a trainer or a boss.
  Player* TakeTrainerOutOfTheCrowd();
  void IntroduceTrainerDuel();
  void OnBossBlast();
  void IntroduceZurlingDuel();
  void ThrowBossZurlingBall();
  void BringOutDuelZurlings();
  void OpenDuelZurlingBeam();
  // The duel Zurling of trainer, drawn from m_AllBossFightZurlings, at its anchor.
  Zurling* SpawnDuelZurling(const Player& trainer);
  // A new beam from the player's side (start) to the boss's side (end).
  LazerAttackController* SpawnBeam(engine::GameObject* playerSide, engine::GameObject* bossSide);
  // Opens the duel: taps count from now on.
  void OpenTapDuel();
  // One tap of this physics step, at most: a press is counted once even when its
  // frame runs no physics step or several.
  bool TakeTap();
  // After the frame's physics steps: keeps a press that no step has taken yet.
  void CarryTapToNextStep();
  void EndDuel(bool playerWon);
  void ShrinkBeamAway();
  void SetCameraBlend(bool cut);
  // Restarts the celebration effect under the main camera.
  void RestartCelebration();
  void SetCoinEarnedText(long long coins);
  void SetContinueActive(bool active);
};

}  // namespace zurlings
