/*
 * Reads and writes the balance straight through the application's store and keeps no copy.
 */
#include "data/CoinSystem.h"

#include "platform/core/Application.h"

namespace zurlings {

CoinSystem& CoinSystem::Instance() { return engine::Application::Current().Service<CoinSystem>(); }

int CoinSystem::Coins() const {
  return engine::Application::Current().Store().GetInt(kKey, kStartingCoins);
}

void CoinSystem::SetCoins(int value) {
  // Stored before the event, so a listener that calls Coins() gets the new balance.
  engine::Application::Current().Store().SetInt(kKey, value);
  if (OnCoinUISyncObserver.HasListeners()) OnCoinUISyncObserver.Raise(value);
}

}  // namespace zurlings
