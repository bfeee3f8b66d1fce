/*
 * Mirrors the wallet in a label: Start subscribes for later changes, then reads the balance once,
 * because the event is raised only by writes.
 */
#include "hud/CoinUISunc.h"

#include <string>

#include "data/CoinSystem.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace zurlings {

void CoinUISunc::Start() {
  CoinSystem& wallet = CoinSystem::Instance();
  m_WalletListener = wallet.OnCoinUISyncObserver.Subscribe([this](int coins) { UISync(coins); });
  UISync(wallet.Coins());
}

void CoinUISunc::UISync(int coinVal) {
  if (engine::Text* label = Owner().GetComponent<engine::Text>()) label->SetText(std::to_string(coinVal));
}

}  // namespace zurlings
