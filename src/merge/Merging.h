#pragma once

#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Button;
class GameObject;
}

namespace zurlings {

// The merge board. For now it holds the way into the battle: its Battle button shows
// the battle field and, a second later, starts the battle.
class Merging : public engine::Component, public SceneInstance<Merging> {
 public:
  static void Describe(engine::Fields<Merging>& f);

  void Awake() override { Publish(this); }
  void Start() override;
  void OnDestroy() override { Withdraw(this); }

  // Stores the battle root that the Battle button activates.
  void SetGameplayObj(engine::GameObject* gameplay);
  // The Battle button: shows the battle field and its interface, hides the board's,
  // reports the level start and starts the battle 1 s later.
  void OnBattleButtonClick();
  // Starts the battle (the level controller's DisEngage).
  void DisEngageGameController();

 private:
  engine::Ref<engine::Button> BattleButton;
  engine::Ref<engine::GameObject> Gameplay;
  engine::Ref<engine::GameObject> m_GamePlay_UI;
  engine::Ref<engine::GameObject> m_Merging_UI;
};

}  // namespace zurlings
