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
class GameController : public engine::Component, public SceneInstance<GameController> {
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

  void OnGameOver(bool _victory);
  void ShowResultScreen(bool victory);
  void UnlockLevelReward(int levelIdx);
  void OnBonusEvaluated(int multiplier, int coinDiff);
  void EnterBossFight();
  // Restarts the celebration effect under the main camera.
  void RestartCelebration();
  void SetCoinEarnedText(long long coins);
  void SetContinueActive(bool active);
};

}  // namespace zurlings
