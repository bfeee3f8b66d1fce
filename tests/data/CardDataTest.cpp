/*
 * Checks how CardData forms its key prefix from name, category and generation, and how the lock
 * under that prefix is kept in the app's store. A card object holds no lock of its own, so two
 * cards with equal prefixes share one entry. The lock tests therefore create a TestApp before they
 * touch a card's lock.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/CardData.h"
#include "data/StoredKeys.h"
#include "support/TestApp.h"

namespace {

using testing_support::TestApp;
using zurlings::CardData;

CardData Card(std::string name, int category, int generation) {
  CardData card;
  card.Name = std::move(name);
  card.Catagory = category;
  card.Generation = generation;
  return card;
}

struct KeyCase {
  const char* name;
  int category;
  int generation;
  const char* prefix;
};

class CardKeyPrefix : public testing::TestWithParam<KeyCase> {};

TEST_P(CardKeyPrefix, RunsNameCategoryAndGenerationTogetherInPlainDecimal) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(Card(c.name, c.category, c.generation).GetKeyPrefix(), c.prefix);
}

// Nothing separates the parts, so category 1 with generation 12 and category 11 with generation 2
// both give Ab112. A minus sign is kept: -1 and 20 give -120.
INSTANTIATE_TEST_SUITE_P(Cards, CardKeyPrefix,
                         testing::Values(KeyCase{"Fern", 2, 3, "Fern23"}, KeyCase{"Ab", 1, 12, "Ab112"},
                                         KeyCase{"Ab", 11, 2, "Ab112"}, KeyCase{"Rookie", 0, 1, "Rookie01"},
                                         KeyCase{"Odd", -1, 20, "Odd-120"}, KeyCase{"", 3, 4, "34"}));

TEST(CardLock, ACardNeverUnlockedIsLockedWithoutAnyKey) {
  TestApp t;
  const CardData fern = Card("Fern", 2, 3);
  EXPECT_TRUE(fern.IsLocked());
  // Asking for the lock must not write it.
  EXPECT_FALSE(t.App().Store().HasKey("Fern23IsLocked"));
}

TEST(CardLock, UnlockingStoresZeroAndLockingStoresOne) {
  TestApp t;
  const CardData fern = Card("Fern", 2, 3);
  fern.SetIsLocked(false);
  EXPECT_FALSE(fern.IsLocked());
  // The fallback -7 is neither 0 nor 1, so a missing key cannot pass for a stored value.
  EXPECT_EQ(t.App().Store().GetInt("Fern23IsLocked", -7), 0);
  fern.SetIsLocked(true);
  EXPECT_TRUE(fern.IsLocked());
  EXPECT_EQ(t.App().Store().GetInt("Fern23IsLocked", -7), 1);
}

struct StoredLock {
  int stored;
  bool locked;
};

class CardStoredLock : public testing::TestWithParam<StoredLock> {};

TEST_P(CardStoredLock, OnlyOneCountsAsLocked) {
  TestApp t;
  t.App().Store().SetInt(zurlings::StoredKeys::CardLockKey("Fern23"), GetParam().stored);
  EXPECT_EQ(Card("Fern", 2, 3).IsLocked(), GetParam().locked);
}

// A stored 2 or -1 reads as unlocked, whereas a missing key reads as locked.
INSTANTIATE_TEST_SUITE_P(Values, CardStoredLock,
                         testing::Values(StoredLock{1, true}, StoredLock{0, false}, StoredLock{2, false},
                                         StoredLock{-1, false}));

TEST(CardLock, CardsWhosePartsRunTogetherAlikeShareOneLock) {
  TestApp t;
  const CardData early = Card("Ab", 1, 12);
  const CardData late = Card("Ab", 11, 2);
  early.SetIsLocked(false);
  EXPECT_FALSE(late.IsLocked());
  EXPECT_EQ(t.App().Store().GetInt("Ab112IsLocked", -7), 0);
  late.SetIsLocked(true);
  EXPECT_TRUE(early.IsLocked());
}

}  // namespace
