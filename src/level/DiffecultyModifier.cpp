/*
 * Tops up weak AI-led crowds before a battle. FixDiffecultyLevel finds the CLIENT-led crowd, turns
 * its damage into a health threshold, and for an AI-led crowd below it draws roster indexes
 * through GetProbalisticrandom until the threshold is met or the draws run out. Reinforce turns an
 * index into a crowd member, and the crowd's health is read again before the next draw, so the
 * loop stops as soon as enough has been added.
 */
#include "level/DiffecultyModifier.h"

#include "characters/Player.h"
#include "characters/Zurling.h"
#include "crowd/Cult.h"
#include "data/PlayerData.h"
#include "level/GlobalParameters.h"
#include "level/LevelLoader.h"
#include "merge/Tutorials.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace zurlings {

namespace {
// The crowd's side, or none for a crowd without a trainer or trainer data.
const PlayerData* SideOf(const Cult& crowd) {
  const Player* trainer = crowd.Player();
  return trainer ? trainer->PlayerDataInfo().asset.get() : nullptr;
}
}  // namespace

void DiffecultyModifier::Describe(engine::Fields<DiffecultyModifier>& f) {
  f.Add("m_allZur", &DiffecultyModifier::m_allZur);
}

// The upper ends are exclusive, so the tiers meet without overlap: 0 and 8 give 0-2, 3-4 and 5-7.
// The last tier holds an index only when max is above min + 5.
int DiffecultyModifier::GetProbalisticrandom(int probability, int min, int max) {
  engine::Random& random = engine::Application::Current().Rand();
  if (probability >= 1 && probability <= 20) return random.Range(min, min + 3);
  if (probability >= 21 && probability <= 50) return random.Range(min + 3, min + 5);
  if (probability >= 51 && probability <= 100) return random.Range(min + 5, max);
  return random.Range(min, max);
}

void DiffecultyModifier::FixDiffecultyLevel(int hit_count) {
  // Cleared ahead of the early returns, so a level that is left alone reports 0 and not an older
  // count.
  m_ReinforcementsAdded = 0;
  if (!Tutorials::IsMergeTutorialFinished() || LevelLoader::LevelIdx() == 0) return;
  const GlobalParameters* parameters = GlobalParameters::Instance();
  if (!parameters) return;
  engine::Random& random = engine::Application::Current().Rand();
  if (hit_count == -1) hit_count = random.Range(parameters->MinDiffecultyValue, parameters->MaxDiffecultyValue);

  std::vector<Cult*> crowds;
  GetScene().FindObjectsOfType(crowds);
  const Cult* playerCrowd = nullptr;
  for (const Cult* crowd : crowds) {
    const PlayerData* side = SideOf(*crowd);
    if (side && side->PlayerType == PlayerType::CLIENT) playerCrowd = crowd;
  }
  // Without the player's crowd there is nothing to measure the rivals against.
  if (!playerCrowd) return;
  // 64 bits: an extreme authored hit count cannot wrap the threshold negative.
  const long long threshold = static_cast<long long>(hit_count) * playerCrowd->GetDamageValue();

  const int rosterLength = static_cast<int>(m_allZur.size());
  for (Cult* crowd : crowds) {
    const PlayerData* side = SideOf(*crowd);
    if (!side || side->PlayerType != PlayerType::AI) continue;
    // With 5 hits and a damage of 40 the threshold is 200: a rival at 150 is reinforced, one at
    // exactly 200 is not.
    if (crowd->GetHealthValue() >= threshold) continue;
    const int count = random.Range(parameters->MinLoop, parameters->MaxLoop);
    if (count < 0) continue;
    // The bound is inclusive: a count of 2 allows three draws, a count of 0 one. A draw that adds
    // nothing still uses up its turn.
    for (int j = 0; j <= count && crowd->GetHealthValue() < threshold; ++j) {
      // Two separate draws: band picks the index range at 20, 30 and 50 percent, probability the
      // tier inside it. Band 60 with probability 30 gives index 19 or 20.
      const int band = random.Range(1, 101);
      const int probability = random.Range(1, 101);
      int index = 0;
      if (band <= 20) {
        index = GetProbalisticrandom(probability, 0, 8);
      } else if (band <= 50) {
        index = GetProbalisticrandom(probability, 8, 16);
      } else {
        index = GetProbalisticrandom(probability, 16, rosterLength);
      }
      Reinforce(*crowd, index);
    }
  }
}

void DiffecultyModifier::Reinforce(Cult& crowd, int index) {
  // The draw does not stop at a short roster's end: with 10 entries, band 60 and probability 10
  // give 16 to 18, which are dropped here.
  if (index < 0 || index >= static_cast<int>(m_allZur.size())) return;
  engine::GameObject* made = GetScene().Instantiate(m_allZur[static_cast<size_t>(index)]);
  if (!made) return;
  Zurling* zurling = made->GetComponent<Zurling>();
  if (!zurling) {
    GetScene().DestroyImmediate(made);
    return;
  }
  // The newcomer stands at the first follow point no member holds yet (the crowd's
  // own spot when the trainer has no such point), so it joins the formation at once.
  engine::Vec3 spot = crowd.Owner().Position();
  // The member count must be read before AddZurling: with four members, points 0 to 3 are held and
  // the newcomer takes point 4.
  if (const Player* trainer = crowd.Player()) {
    const auto& points = trainer->FollowPoints();
    const size_t slot = crowd.Zurlings().size();
    if (slot < points.size())
      if (const engine::GameObject* point = points[slot].Get()) spot = point->Position();
  }
  made->SetPosition(spot);
  zurling->playerType = PlayerType::AI;
  crowd.AddZurling(*zurling, true);
  crowd.OnZurlingHealthIncreased(0);
  ++m_ReinforcementsAdded;
}

}  // namespace zurlings
