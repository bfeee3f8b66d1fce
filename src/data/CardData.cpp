/*
 * Describes a card's authored fields to the content loader and keeps its lock state in the
 * application's store, under a key built from the card's name, category and generation.
 */
#include "data/CardData.h"

#include "data/StoredKeys.h"
#include "platform/core/Application.h"

namespace zurlings {

namespace {

// Written to the store, so changing either number would misread locks already saved. kLocked is
// also the default for a missing key.
constexpr int kLocked = 1;
constexpr int kUnlocked = 0;

}  // namespace

void CardData::Describe(engine::Fields<CardData>& f) {
  f.Add("Name", &CardData::Name)
      .Add("Logo", &CardData::Logo)
      .Add("Silhouette", &CardData::Silhouette)
      .Add("AttackDamage", &CardData::AttackDamage)
      .Add("Health", &CardData::Health)
      .Add("Catagory", &CardData::Catagory)
      .Add("Generation", &CardData::Generation);
}

std::string CardData::GetKeyPrefix() const { return Name + std::to_string(Catagory) + std::to_string(Generation); }

bool CardData::IsLocked() const {
  return engine::Application::Current().Store().GetInt(StoredKeys::CardLockKey(GetKeyPrefix()), kLocked) == kLocked;
}

void CardData::SetIsLocked(bool locked) const {
  engine::Application::Current().Store().SetInt(StoredKeys::CardLockKey(GetKeyPrefix()), locked ? kLocked : kUnlocked);
}

}  // namespace zurlings
