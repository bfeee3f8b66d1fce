#pragma once

#include <string>

#include "platform/content/FieldCodec.h"

namespace zurlings {

// One card of the catalogue: a Zurling kind or a trainer skin, as the collection,
// the skin browser, the merge board and the Zurling's own label show it. Authored
// inside the ZurlingData and PlayerData assets; the game never changes it. Only the
// lock state is live, and it lives in the store, not here.
struct CardData {
  std::string Name;             // display name; first part of the lock key
  engine::Sprite Logo;          // colour picture of an unlocked card
  engine::Sprite Silhouette;    // outline of a locked card and of a stray's indicator
  int AttackDamage = 0;         // damage of one attack, before the attacker's side factor
  int Health = 0;               // starting health
  int Catagory = 0;             // purchase category, from 1
  int Generation = 0;           // merge level within the category, from 1

  static void Describe(engine::Fields<CardData>& f);

  // Name, Catagory and Generation in plain decimal with nothing between them
  // ("Fern", 2, 3 gives "Fern23"). Cards whose pieces run together alike share it.
  std::string GetKeyPrefix() const;
  // True unless the store holds a value other than 1 under the card's lock key
  // (a card never unlocked has no key and is locked). Reads the current
  // application's store.
  bool IsLocked() const;
  // Stores 1 for locked and 0 for unlocked under the lock key. The card itself is
  // not changed, so this works on the shared, read-only catalogue.
  void SetIsLocked(bool locked) const;
};

}  // namespace zurlings
