#include "merge/Merging.h"

#include <string>

#include "analytics/AnalyticsService.h"
#include "crowd/Cult.h"
#include "level/GameController.h"
#include "level/LevelLoader.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace zurlings {

namespace {
constexpr float kSetupDelay = 0.1f;   // seconds after the first frame
constexpr float kBattleDelay = 1.0f;  // seconds from the Battle button to the battle
}  // namespace

void Merging::Describe(engine::Fields<Merging>& f) {
  f.Add("BattleButton", &Merging::BattleButton)
      .Add("Gameplay", &Merging::Gameplay)
      .Add("m_GamePlay_UI", &Merging::m_GamePlay_UI)
      .Add("m_Merging_UI", &Merging::m_Merging_UI);
}

void Merging::Start() {
  // The board's set-up runs a moment after the first frame, once every first frame ran.
  StartDelayedCall(kSetupDelay, [this] {
    if (engine::Button* battle = BattleButton.Get()) battle->OnClick().Add(*this, [this] { OnBattleButtonClick(); });
  });
}

void Merging::SetGameplayObj(engine::GameObject* gameplay) { Gameplay = gameplay; }

void Merging::OnBattleButtonClick() {
  if (engine::GameObject* battle = Gameplay.Get()) battle->SetActive(true);
  // The player's crowd walks from the battle's first frame on (the board's Zurlings join it here).
  if (GameController* controller = GameController::Instance())
    if (Cult* crowd = controller->PlayerCult()) crowd->DisEngage();
  if (engine::GameObject* battleUi = m_GamePlay_UI.Get()) battleUi->SetActive(true);
  if (engine::GameObject* boardUi = m_Merging_UI.Get()) boardUi->SetActive(false);
  // Invoke: the battle must start even when the board is hidden meanwhile.
  Invoke(kBattleDelay, [this] { DisEngageGameController(); });
  const int levelIdx = LevelLoader::LevelIdx();
  AnalyticsService::LevelStart(levelIdx, "gameplay " + std::to_string(levelIdx), false,
                               LevelLoader::GetLevelTypeForAnalytics());
}

void Merging::DisEngageGameController() {
  if (GameController* controller = GameController::Instance()) controller->DisEngage();
}

}  // namespace zurlings
