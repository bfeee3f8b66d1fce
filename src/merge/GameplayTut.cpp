#include "merge/GameplayTut.h"

#include "crowd/ClientCultController.h"
#include "merge/Tutorials.h"
#include "platform/core/GameObject.h"

namespace zurlings {

void GameplayTut::Start() {
  if (engine::GameObject* hint = m_parent.Get()) hint->SetActive(!Tutorials::IsGameplayTutorialFinished());
  if (ClientCultController* controller = ClientCultController::Instance())
    controller->OnControllerMoveObservers.Add(*this, [this](engine::Vec2) { OnSteered(); });
}

void GameplayTut::OnSteered() {
  if (engine::GameObject* hint = m_parent.Get()) hint->SetActive(false);
  // Drags arrive every physics step; the flag needs storing only once.
  if (m_FlagStored) return;
  if (!Tutorials::IsGameplayTutorialFinished()) Tutorials::SetIsGameplayTutorialFinished(true);
  m_FlagStored = Tutorials::IsGameplayTutorialFinished();  // a refused write is tried again next drag
}

}  // namespace zurlings
