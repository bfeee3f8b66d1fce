#pragma once

#include "platform/core/Event.h"

namespace zurlings {

// The coin wallet. A plain object that lives as long as the application, across
// scene loads; the balance itself lives only in the store under "CoinSystem_key".
class CoinSystem {
 public:
  // The one wallet, made on first use.
  static CoinSystem& Instance();

  // The stored balance, 300 when nothing is stored yet; reading never writes.
  int Coins() const;
  // Stores the balance (any value, unchecked), then tells the listeners, even when
  // the balance did not change.
  void SetCoins(int value);

  // Raised with the new balance after every write. Listeners that live shorter than
  // the application must be tied to their owner or removed.
  engine::Event<int> OnCoinUISyncObserver;

  static constexpr const char* kKey = "CoinSystem_key";
  static constexpr int kStartingCoins = 300;
};

}  // namespace zurlings
