/*
 * Checks how a rival crowd that is too weak for the player's damage gets reinforced. The fixture
 * readies a level, swaps crowds for single members of known strength and sets the loop limits; a
 * test then calls FixDiffecultyLevel with a multiplier and counts the rival's members. StartLevel
 * has to run first, because the other helpers look into the scene it loads. Two further tests
 * cover the weighted index draw and the length of the shipped roster.
 */
#include "level/DiffecultyModifier.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "crowd/CrowdSceneTest.h"
#include "data/StoredKeys.h"
#include "platform/content/AssetLoader.h"

namespace {

using zurlings::Cult;
using zurlings::DiffecultyModifier;
using zurlings::PlayerType;

class DiffecultyModifierTest : public testing_support::CrowdSceneTest {
 protected:
  // Level index 1 (it has rivals) with the merge tutorial done, unless told otherwise.
  void StartLevel(int levelIndex = 1, bool tutorialDone = true) {
    Store().SetInt(zurlings::StoredKeys::kLevelIndex, levelIndex);
    if (tutorialDone) Store().SetInt(zurlings::StoredKeys::kMergeTutorialFinished, zurlings::StoredKeys::kFlagSetValue);
    StartCrowdBattle();
    // Battle is held back while the merge tutorial runs, so the board was readied with it finished.
    if (!tutorialDone) Store().DeleteKey(zurlings::StoredKeys::kMergeTutorialFinished);
  }
  DiffecultyModifier& Modifier() { return *DiffecultyModifier::Instance(); }
  // Passes over crowds without a player, crowds not led by an AI and inactive ones. With none left
  // it throws, so callers get a reference they need not check.
  Cult& FirstRival() {
    for (Cult* crowd : AllInScene<Cult>())
      if (crowd->Player() && crowd->Player()->PlayerDataInfo()->PlayerType == PlayerType::AI &&
          crowd->Owner().ActiveInHierarchy())
        return *crowd;
    throw std::runtime_error("the level has no rival");
  }
  // Replaces the crowd's members by one new Zurling of the kind.
  void OnlyMember(Cult& crowd, const std::string& kind) {
    // Clearing first makes the new Zurling the sole member, so the crowd's health and damage are
    // exactly those of its kind.
    crowd.ClearPreviousZurlings();
    engine::GameObject* made =
        Scene().Instantiate(App().Assets().LoadTemplate("characters/zurlings/" + kind));
    crowd.AddZurling(*made->GetComponent<zurlings::Zurling>(), false);
  }
  // The tests pass max = min + 1. The upper end is exclusive, so the drawn count can only be min.
  void SetLoops(int min, int max) {
    Globals().MinLoop = min;
    Globals().MaxLoop = max;
  }
};

TEST_F(DiffecultyModifierTest, LeavesTheFirstLevelAndLevelsBeforeTheMergeTutorialAloneWithoutADraw) {
  struct Case {
    int level;
    bool tutorialDone;
  };
  // Each case meets one of the two conditions for being left alone: level 0 with the tutorial
  // done, then level 1 without it.
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", tutorial done " << c.tutorialDone);
    StartLevel(c.level, c.tutorialDone);
    // This is a copy of the generator, not a reference. Had FixDiffecultyLevel drawn a number, the
    // real generator would be a step ahead and the two next draws would differ.
    engine::Random untouched = App().Rand();
    Modifier().FixDiffecultyLevel(-1);
    EXPECT_EQ(App().Rand().Range(0, 1 << 30), untouched.Range(0, 1 << 30)) << "no random number drawn";
    EXPECT_EQ(Modifier().ReinforcementsAdded(), 0);
    Store().DeleteKey(zurlings::StoredKeys::kMergeTutorialFinished);
  }
}

TEST_F(DiffecultyModifierTest, ARivalExactlyAtTheThresholdIsLeftAloneAndOneBelowIsReinforced) {
  StartLevel();
  // One Fernling hits for 10 (damage value 9); one Infernox has 640 health (value 639 = 71 x 9).
  OnlyMember(PlayerCult(), "Fernling");
  Cult& rival = FirstRival();
  OnlyMember(rival, "Infernox");
  // These asserts pin the figures behind 71 and 72, so changed character content stops the test
  // here instead of failing a comparison further down.
  ASSERT_EQ(PlayerCult().GetDamageValue(), 9);
  ASSERT_EQ(rival.GetHealthValue(), 639);

  Modifier().FixDiffecultyLevel(71);
  EXPECT_EQ(rival.Zurlings().size(), 1U) << "639 is not below 71 x 9";

  Modifier().FixDiffecultyLevel(72);
  EXPECT_GT(rival.Zurlings().size(), 1U) << "639 is below 72 x 9";
  EXPECT_GT(rival.GetHealthValue(), 639);
}

TEST_F(DiffecultyModifierTest, DrawsCountPlusOneTimesAtMostWhileTheRivalStaysTooWeak) {
  StartLevel();
  OnlyMember(PlayerCult(), "Leviawave");  // damage value 127: far stronger than any rival
  Cult& rival = FirstRival();
  struct Case {
    int minLoop, maxLoop;
    size_t added;
  };
  for (const Case c : {Case{0, 1, 1}, Case{3, 4, 4}, Case{-1, 0, 0}}) {
    // Each case starts again from one Sprout, which is the 1 in the expected size.
    OnlyMember(rival, "Sprout");
    SetLoops(c.minLoop, c.maxLoop);
    // The rival would need 1000 x 127 = 127000 health, so it stays too weak and only the count
    // ends the drawing. A count of 3 adds 4 members, 0 still adds one and -1 adds none.
    Modifier().FixDiffecultyLevel(1000);
    EXPECT_EQ(rival.Zurlings().size(), 1 + c.added) << "count " << c.minLoop;
  }
}

TEST_F(DiffecultyModifierTest, ReinforcementsJoinTheRivalAsMembersAtTheirFollowPoints) {
  StartLevel();
  OnlyMember(PlayerCult(), "Leviawave");
  Cult& rival = FirstRival();
  OnlyMember(rival, "Sprout");
  SetLoops(2, 3);
  Modifier().FixDiffecultyLevel(1000);
  // The count is 2, so three members join the Sprout.
  ASSERT_EQ(rival.Zurlings().size(), 4U);
  const auto& points = rival.Player()->FollowPoints();
  // Index 0 is the Sprout placed by the test; the reinforcements follow it.
  for (size_t i = 1; i < rival.Zurlings().size(); ++i) {
    const zurlings::Zurling* member = rival.Zurlings()[i].Get();
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->playerType, PlayerType::AI);
    // A member whose index has no follow point gets no position check.
    if (i < points.size()) {
      EXPECT_LT(glm::distance(member->Owner().Position(), points[i]->Position()), 1e-3f) << i;
    }
  }
}

TEST_F(DiffecultyModifierTest, IndexesPastAShortRosterAreSkipped) {
  StartLevel();
  OnlyMember(PlayerCult(), "Leviawave");
  Cult& rival = FirstRival();
  OnlyMember(rival, "Sprout");
  // A modifier added at run time has an empty roster: every drawn index lies past it.
  engine::GameObject& holder = Modifier().Owner();
  // The holder is fetched before this line because Modifier() reads through Instance(), and the
  // old component is gone afterwards.
  Scene().DestroyImmediate(&Modifier());
  DiffecultyModifier* bare = holder.AddComponent<DiffecultyModifier>();
  ASSERT_EQ(DiffecultyModifier::Instance(), bare);
  SetLoops(3, 4);
  bare->FixDiffecultyLevel(1000);
  EXPECT_EQ(bare->ReinforcementsAdded(), 0);
  EXPECT_EQ(rival.Zurlings().size(), 1U);
}

TEST_F(DiffecultyModifierTest, WeightedIndexesFallInTheirBands) {
  StartLevel();
  struct Case {
    int probability, min, max;
    std::set<int> expected;
  };
  // The cases sit on the band edges. From 1 to 20 the draw gives min to min + 2, from 21 to 50 it
  // gives min + 3 or min + 4, and from 51 to 100 it gives min + 5 up to max - 1, so 51 with 16 and
  // 30 yields 21 to 29. The values 0 and 101 lie outside the bands and draw from the whole range.
  const std::vector<Case> cases = {
      {1, 0, 8, {0, 1, 2}},        {20, 8, 16, {8, 9, 10}},   {21, 8, 16, {11, 12}},
      {50, 0, 8, {3, 4}},          {51, 16, 30, {21, 22, 23, 24, 25, 26, 27, 28, 29}},
      {100, 0, 8, {5, 6, 7}},      {0, 0, 4, {0, 1, 2, 3}},   {101, 8, 11, {8, 9, 10}},
  };
  for (const Case& c : cases) {
    std::set<int> drawn;
    // The widest expected set has nine values, so 400 draws make it very unlikely that one never
    // comes up.
    for (int i = 0; i < 400; ++i) drawn.insert(DiffecultyModifier::GetProbalisticrandom(c.probability, c.min, c.max));
    EXPECT_EQ(drawn, c.expected) << "probability " << c.probability << " min " << c.min;
  }
}

TEST_F(DiffecultyModifierTest, TheShippedRosterReachesEveryBand) {
  const nlohmann::json roster = AuthoredField("DiffecultyModifier", "m_allZur");
  // A longer roster is fine; with a shorter one some drawn indexes would lie past its end and add
  // nobody.
  EXPECT_GE(roster.size(), DiffecultyModifier::kFullRosterLength);
}

}  // namespace
