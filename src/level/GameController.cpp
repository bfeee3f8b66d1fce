#include "level/GameController.h"

#include <algorithm>
#include <climits>
#include <string>

#include "analytics/AnalyticsService.h"
#include "characters/Player.h"
#include "collection/CharacterSelectionNew.h"
#include "collection/SkinRewards.h"
#include "crowd/Cult.h"
#include "data/CoinSystem.h"
#include "hud/BonusSlider.h"
#include "hud/ObjectIndicatorHandler.h"
#include "hud/ToastNotifier.h"
#include "hud/UIManager.h"
#include "level/DiffecultyModifier.h"
#include "level/LevelLoader.h"
#include "level/MainCameraParts.h"
#include "level/RuntimeMaterialSetter.h"
#include "merge/Merging.h"
#include "platform/content/ContentError.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/math/Saturating.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace zurlings {

namespace {

// Build index of the game's one scene, loaded afresh for every level.
constexpr int kGameScene = 0;
constexpr float kResultScreenDelay = 2.0f;    // seconds from the result to its screen
constexpr float kBonusCountDuration = 2.0f;   // seconds the coin label counts up
constexpr float kMaterialFixDelay = 0.1f;     // seconds after each enable
constexpr float kRewardToastSeconds = 4.0f;

// Coin sums are done wide and kept within the store's 32 bits (engine::ClampToInt),
// since the stored balance is trusted as it is and may be anywhere in that range.

// The side a crowd fights for, read from its trainer; false when it has no trainer
// or the trainer no catalogue entry.
bool TryGetLeaderType(const Cult& cult, PlayerType& type) {
  const Player* leader = cult.Player();
  if (!leader || !leader->PlayerDataInfo()) return false;
  type = leader->PlayerDataInfo()->PlayerType;
  return true;
}

bool IsLedBy(const Cult& cult, PlayerType wanted) {
  PlayerType type{};
  return TryGetLeaderType(cult, type) && type == wanted;
}

std::string ObjectPath(const engine::GameObject& object) {
  std::string path = object.Name();
  for (const engine::GameObject* p = object.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

void LoadGameScene() { engine::Application::Current().LoadScene(kGameScene); }

}  // namespace

void GameController::Describe(engine::Fields<GameController>& f) {
  using G = GameController;
  f.Add("m_PlayerCult", &G::m_PlayerCult)
      .Add("m_LaserEffectPrefabs", &G::m_LaserEffectPrefabs)
      .Add("m_FinalBossBlastParticlePrefabs", &G::m_FinalBossBlastParticlePrefabs)
      .Add("m_ZurlingSpawnedParticle", &G::m_ZurlingSpawnedParticle)
      .Add("m_DummyBossZurlingBallForThrowPrefabs", &G::m_DummyBossZurlingBallForThrowPrefabs)
      .Add("m_CurrentBossFightMode", &G::m_CurrentBossFightMode)
      .Add("m_AllBossFightZurlings", &G::m_AllBossFightZurlings)
      .Add("m_GameEndBonus", &G::m_GameEndBonus);
}

void GameController::Awake() {
  // Checked here, when the scene's content comes alive, so that a missing and an
  // empty list are refused alike; the result handler could not pay a level otherwise.
  if (m_GameEndBonus.empty())
    throw engine::ContentError(GetScene().Name(), ObjectPath(Owner()), "GameController.m_GameEndBonus",
                               "the end-of-level bonus list needs at least one entry");
  Publish(this);
}

void GameController::OnEnable() {
  // Invoke, not a delayed call: the first frame hides the battle root before 0.1 s.
  Invoke(kMaterialFixDelay, [this] { ResolveMissingMaterials(); });
}

void GameController::ResolveMissingMaterials() {
  if (RuntimeMaterialSetter* setter = RuntimeMaterialSetter::Instance()) setter->UpdateMaterials();
}

void GameController::Start() {
  engine::Application& app = engine::Application::Current();
  m_PlayerTappDecriment = static_cast<float>(app.Rand().Range(20, 30));
  if (Merging* board = Merging::Instance()) board->SetGameplayObj(&Owner());
  if (UIManager* ui = UIManager::Instance()) {
    SetContinueActive(false);
    if (engine::GameObject* win = ui->WinObj()) win->SetActive(false);
    if (engine::GameObject* lose = ui->LoseObj()) lose->SetActive(false);
    if (engine::Button* button = ui->Continue()) button->OnClick().Add(*this, [] { LoadGameScene(); });
  }
  OnGameOverObservers.Add(*this, [this](bool victory) { OnGameOver(victory); });
  Owner().SetActive(false);
  // The battle field shows whenever the root does.
  if (engine::GameObject* field = Owner().GetChild(0)) field->SetActive(true);
}

Cult* GameController::PlayerCult() const { return m_PlayerCult.Get(); }

void GameController::DisEngage() {
  engine::Application& app = engine::Application::Current();
  m_TimeCounter = static_cast<float>(app.Clock().TimeSinceStart());

  std::vector<Cult*> crowds;
  GetScene().FindObjectsOfType(crowds);
  for (Cult* crowd : crowds) {
    PlayerType type{};
    if (!TryGetLeaderType(*crowd, type)) continue;  // a crowd without a side takes no part
    if (type == PlayerType::AI) {
      m_AllEnemyCults.emplace_back(crowd);
    } else {
      m_PlayerCult = crowd;
    }
  }

  std::vector<Player*> trainers;
  GetScene().FindObjectsOfType(trainers);
  for (Player* trainer : trainers) {
    if (trainer->PlayerDataInfo() && trainer->PlayerDataInfo()->PlayerType == PlayerType::AI_BOSS) {
      m_BossPlayer = trainer;
      break;
    }
  }

  if (DiffecultyModifier* modifier = DiffecultyModifier::Instance()) modifier->FixDiffecultyLevel(-1);
  Engage = false;
  m_InitialCoin = CoinSystem::Instance().Coins();
}

void GameController::Update() {
  CarryTapToNextStep();
  if (m_IsInBossFight || m_IsGameOver || Engage) return;

  if (const Cult* player = m_PlayerCult.Get(); player && !player->GetAlieveZurling()) {
    m_IsGameOver = true;
    OnGameOverObservers.Raise(false);
    return;
  }
  for (const engine::Ref<Cult>& enemy : m_AllEnemyCults) {
    const Cult* crowd = enemy.Get();
    if (crowd && IsLedBy(*crowd, PlayerType::AI) && crowd->GetAlieveZurling()) return;  // the battle goes on
  }
  if (m_BossPlayer) {
    EnterBossFight();
    return;
  }
  m_IsGameOver = true;
  OnGameOverObservers.Raise(true);
}

engine::TimerHandle GameController::DelayCall(std::function<void()> callback, float delay) {
  return StartDelayedCall(delay, [callback = std::move(callback)] {
    if (callback) callback();
  });
}

void GameController::OnGameOver(bool _victory) {
  if (_victory) {
    const int levelIdx = LevelLoader::LevelIdx();
    const size_t entry = std::min(static_cast<size_t>(levelIdx), m_GameEndBonus.size() - 1);
    CoinSystem& wallet = CoinSystem::Instance();
    wallet.SetCoins(engine::ClampToInt(static_cast<long long>(wallet.Coins()) + m_GameEndBonus[entry]));
  }
  if (engine::Canvas* canvas = GetScene().FindObjectOfType<engine::Canvas>())
    canvas->SetRenderMode(engine::CanvasRenderMode::ScreenSpaceCamera);
  if (engine::GameObject* overlay = MainCameraChild(GetScene(), kResultOverlayChild)) overlay->SetActive(true);
  if (!m_BossPlayer && _victory) RestartCelebration();
  DelayCall([this, _victory] { ShowResultScreen(_victory); }, kResultScreenDelay);
}

void GameController::ShowResultScreen(bool victory) {
  UIManager* ui = UIManager::Instance();
  if (ui) {
    ui->SetShowBG(true);
    if (engine::GameObject* win = ui->WinObj()) win->SetActive(victory);
    if (engine::GameObject* lose = ui->LoseObj()) lose->SetActive(!victory);
  }
  // A victory shows Continue later, once the bonus is settled.
  SetContinueActive(!victory);

  if (Cult* player = m_PlayerCult.Get()) {
    player->Engage();
    for (const engine::Ref<Cult>& enemy : m_AllEnemyCults)
      if (Cult* crowd = enemy.Get()) crowd->Engage();
  }

  const int coinDiff = engine::ClampToInt(static_cast<long long>(CoinSystem::Instance().Coins()) - m_InitialCoin);
  SetCoinEarnedText(coinDiff);

  if (victory) {
    const int levelIdx = LevelLoader::LevelIdx();
    // The stored level index, not the wrapped one: with 15 templates the wrapped
    // index never reaches 15, and the sixteenth level's skin would be given never.
    UnlockLevelReward(LevelLoader::RawLevelIdx());
    LevelLoader::SetLevelIdx(levelIdx < INT_MAX ? levelIdx + 1 : levelIdx);
    BonusSlider* slider = ui ? ui->BonusSlider() : nullptr;
    if (coinDiff <= 0 || !slider) {
      // Without a bonus panel in the scene the player goes on at once.
      SetContinueActive(true);
    } else {
      slider->OnActionCanceledBonusObserver.Add(*this, [] { LoadGameScene(); });
      slider->OnActionEvaluateBonusObserver.Add(*this,
                                                [this, coinDiff](int multiplier) { OnBonusEvaluated(multiplier, coinDiff); });
      slider->Show();
    }
  }

  if (ObjectIndicatorHandler* indicators = ObjectIndicatorHandler::Instance()) indicators->UnSubAll();

  // Read after the advance: a victory reports the next level, a defeat the one played.
  const int reportedIdx = LevelLoader::LevelIdx();
  const double playTime = engine::Application::Current().Clock().TimeSinceStart() - static_cast<double>(m_TimeCounter);
  AnalyticsService::LevelFinish(reportedIdx, "gameplay " + std::to_string(reportedIdx), false,
                                LevelLoader::GetLevelTypeForAnalytics(), victory, static_cast<float>(playTime));
}

void GameController::UnlockLevelReward(int rawLevelIdx) {
  for (const SkinReward& reward : kSkinRewards) {
    if (reward.levelIdx != rawLevelIdx) continue;
    if (CharacterSelectionNew* skins = CharacterSelectionNew::Instance()) skins->UnlockPlayer(reward.skinIndex);
    if (ToastNotifier* toast = ToastNotifier::Instance()) toast->Notify("New character unlocked!", kRewardToastSeconds);
    AnalyticsService::SkinUnlock(reward.skinName, "hero", "common", "specific_achievement");
  }
}

void GameController::OnBonusEvaluated(int multiplier, int coinDiff) {
  RestartCelebration();
  CoinSystem& wallet = CoinSystem::Instance();
  const int startVal = wallet.Coins();
  const int endValue =
      engine::ClampToInt(static_cast<long long>(startVal) + static_cast<long long>(coinDiff) * (static_cast<long long>(multiplier) - 1));
  wallet.SetCoins(endValue);
  GetScene().Tweens().Int(
      *this, [startVal] { return startVal; },
      [this](int value) { SetCoinEarnedText(static_cast<long long>(value) - m_InitialCoin); }, endValue,
      kBonusCountDuration);
  SetContinueActive(true);
}

void GameController::RestartCelebration() {
  if (engine::GameObject* celebration = MainCameraChild(GetScene(), kCelebrationChild)) {
    celebration->SetActive(false);
    celebration->SetActive(true);
  }
}

void GameController::SetCoinEarnedText(long long coins) {
  if (UIManager* ui = UIManager::Instance())
    if (engine::Text* label = ui->CoinEarned()) label->SetText("+" + std::to_string(coins));
}

void GameController::SetContinueActive(bool active) {
  if (UIManager* ui = UIManager::Instance())
    if (engine::Button* button = ui->Continue()) button->Owner().SetActive(active);
}

}  // namespace zurlings
