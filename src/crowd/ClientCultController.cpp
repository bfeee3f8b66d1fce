/*
 * Turns pointer input into drag events and crowd steps at the physics rate. FixedUpdate and Update
 * share m_SteppedThisFrame, so Update has to run after the frame's physics steps to tell whether
 * they saw the press.
 */
#include "crowd/ClientCultController.h"

#include <vector>

#include "crowd/Cult.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"

namespace zurlings {

void ClientCultController::FixedUpdate() {
  const engine::Input& input = engine::Application::Current().GetInput();
  m_SteppedThisFrame = true;
  // A fresh press also drops a pending one, so an older start point can't replace it at a later
  // step.
  if (input.PointerDown()) {
    m_StartPos = input.PointerPosition();
    m_PressPending = false;
  } else if (m_PressPending) {
    m_StartPos = m_PendingPress;
    m_PressPending = false;
  }
  if (input.PointerHeld()) OnControllerMoveObservers.Raise(input.PointerPosition() - m_StartPos);
  if (Cult* crowd = PCult()) crowd->LateLateUpdate();
}

void ClientCultController::Update() {
  const engine::Input& input = engine::Application::Current().GetInput();
  if (input.PointerDown() && !m_SteppedThisFrame) {
    m_PressPending = true;
    m_PendingPress = input.PointerPosition();
  }
  m_SteppedThisFrame = false;
}

Cult* ClientCultController::PCult() {
  if (Cult* cached = playerCult.Get()) return cached;
  std::vector<Cult*> crowds;
  GetScene().FindObjectsOfType(crowds);
  for (Cult* crowd : crowds) {
    if (crowd->Side() == PlayerType::CLIENT) {
      playerCult = crowd;
      return crowd;
    }
  }
  // A miss isn't cached, so the next call searches the scene again.
  return nullptr;
}

}  // namespace zurlings
