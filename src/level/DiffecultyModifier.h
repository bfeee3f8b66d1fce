#pragma once

#include <vector>

#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"

namespace zurlings {

class Cult;

// Strengthens rival crowds that are too weak against the player's crowd when a
// battle starts: a rival whose health would fall to fewer full hits of the player's
// crowd than a drawn number gets Zurlings of the roster m_allZur, drawn in bands,
// until it is strong enough or its drawn number of draws is used up. Leaves the
// first level and every level before the merge tutorial is done alone. One per
// scene, published as Instance() while it lives.
class DiffecultyModifier final : public engine::Component, public SceneInstance<DiffecultyModifier> {
 public:
  // The roster is drawn in three bands of indexes: [0, 8), [8, 16) and [16, end);
  // a roster shorter than this never draws its highest indexes.
  static constexpr size_t kFullRosterLength = 22;

  static void Describe(engine::Fields<DiffecultyModifier>& f);

  void Awake() override { Publish(this); }
  void OnDestroy() override { Withdraw(this); }

  // hit_count: full hits of the player's crowd a rival must withstand; -1 draws one
  // from GlobalParameters' MinDiffecultyValue (inclusive) to MaxDiffecultyValue.
  void FixDiffecultyLevel(int hit_count);
  // An index in [min, max) weighted by probability (1 to 100): 1-20 gives min to
  // min + 2, 21-50 min + 3 or min + 4, 51-100 min + 5 to max - 1; anything else
  // min to max - 1.
  static int GetProbalisticrandom(int probability, int min, int max);

  // Zurlings added to rival crowds by the last FixDiffecultyLevel.
  int ReinforcementsAdded() const { return m_ReinforcementsAdded; }
  size_t RosterLength() const { return m_allZur.size(); }

 private:
  // Adds the roster's entry at index to the crowd as a new member; an index past
  // the roster or an entry that is not a Zurling adds nothing.
  void Reinforce(Cult& crowd, int index);

  std::vector<engine::TemplateRef> m_allZur;
  int m_ReinforcementsAdded = 0;
};

}  // namespace zurlings
