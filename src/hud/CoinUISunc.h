#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace zurlings {

// A coin label: the text label on its own object always shows the wallet's balance,
// from its first frame on.
class CoinUISunc final : public engine::Component {
 public:
  // Follows the wallet and shows the balance at once.
  void Start() override;
  // Stops following the wallet.
  void OnDestroy() override { m_WalletListener.Reset(); }

  // Shows coinVal in plain decimal.
  void UISync(int coinVal);

 private:
  engine::Subscription m_WalletListener;
};

}  // namespace zurlings
