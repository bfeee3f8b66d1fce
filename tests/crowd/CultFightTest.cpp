/*
 * Plays out encounters between crowds in the game's scene and checks who targets whom, how the
 * cameras, indicators and trainers react, and how the level ends. The tests start the battle,
 * bring a rival's root next to the player's crowd and step frames until the crowds react by
 * themselves. Health is set before contact so that the winner is settled in advance. Moments are
 * read from the app clock after whole steps of 0.02 s, so delays are compared with a tolerance of
 * 0.03 s, one and a half steps.
 */
#include <algorithm>
#include <limits>

#include "crowd/CrowdSceneTest.h"
#include "crowd/TriggerHandler.h"
#include "hud/ObjectIndicatorHandler.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/effects/ParticleEffect.h"

namespace {

using testing_support::CrowdSceneTest;
using zurlings::Cult;
using zurlings::PlayerType;
using zurlings::Zurling;

class CultFightTest : public CrowdSceneTest {
 protected:
  // The rival that StartCrowdBattle keeps waiting far away (one member).
  Cult& WaitingRival() {
    // Gives the first computer crowd that the scene search yields. Once a second rival has been
    // placed, a caller must make sure which one it got, as the winning test does with ASSERT_NE.
    for (Cult* crowd : AllInScene<Cult>())
      if (crowd->Side() == PlayerType::AI) return *crowd;
    throw std::runtime_error("no rival crowd");
  }
  // A rival crowd with count members, its root at a world point, after its first frame.
  Cult& PlaceRival(engine::Vec3 at, int count) {
    Cult& rival = *Place("crowds/RivalCult", at).GetComponent<Cult>();
    for (int i = 0; i < count; ++i)
      rival.AddZurling(*Place("characters/zurlings/Sprout", at + engine::Vec3(0.0f, 0.0f, -2.0f)).GetComponent<Zurling>(),
                       true);
    return rival;
  }
  // Puts a crowd's root (and so its members) at a point beside the player's crowd.
  void MoveBesidePlayer(Cult& crowd, float x, float z) {
    const engine::Vec3 root = PlayerCult().Owner().Position();
    crowd.Owner().SetPosition(engine::Vec3(root.x + x, root.y, root.z + z));
  }
  // Throws instead of returning null: at() on an index past the roster, the check below on a
  // member whose object is gone. The test then fails with a message and nothing null is
  // dereferenced.
  static Zurling& Member(const Cult& crowd, size_t i) {
    Zurling* z = crowd.Zurlings().at(i).Get();
    if (!z) throw std::runtime_error("member " + std::to_string(i) + " is gone");
    return *z;
  }
  static void SetHealthOfAll(const Cult& crowd, int health) {
    // Needs a roster whose members all still exist, since the references are used unchecked; the
    // tests call it before the fight has removed anyone.
    for (const engine::Ref<Zurling>& z : crowd.Zurlings()) z->SetHealth(health);
  }
  static bool AnyAttacked(const Cult& crowd) {
    // References to members that are gone are skipped, so this can be polled while a fight is
    // thinning the crowd.
    return std::any_of(crowd.Zurlings().begin(), crowd.Zurlings().end(),
                       [](const engine::Ref<Zurling>& z) { return z && z->AttackTarget(); });
  }
  static bool Active(engine::VirtualCamera* camera) { return camera && camera->Owner().ActiveInHierarchy(); }
  zurlings::ObjectIndicatorHandler& Indicators() { return *zurlings::ObjectIndicatorHandler::Instance(); }
  float Now() { return static_cast<float>(App().Clock().TimeSinceStart()); }
};

// One distance and its expected outcome. The name becomes part of the gtest name, so it may hold
// only letters, digits and underscores.
struct RangeCase {
  const char* name;
  float beyondTwiceTheRadius;
  bool fights;
};

class CultFightRangeTest : public CultFightTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(CultFightRangeTest, PlayersCrowdStartsAFightWithinTwiceItsRadiusBoundIncluded) {
  StartCrowdBattle();
  Cult& rival = WaitingRival();
  // The rival is shifted along x alone, so the distance between the roots is the sum given here:
  // for a radius R, 2R in the first case and 2R + 0.01 in the second.
  MoveBesidePlayer(rival, 2.0f * PlayerCult().FightcheckRadious() + GetParam().beyondTwiceTheRadius, 0.0f);
  Steps(1);
  // Comparing booleans lets one body serve both cases: either both crowds target each other and
  // the player's is in attack mode, or none of this holds.
  EXPECT_EQ(PlayerCult().AttackCult() == &rival, GetParam().fights);
  EXPECT_EQ(rival.AttackCult() == &PlayerCult(), GetParam().fights);
  EXPECT_EQ(PlayerCult().IsAttackMode(), GetParam().fights);
}

INSTANTIATE_TEST_SUITE_P(Distances, CultFightRangeTest,
                         ::testing::Values(RangeCase{"AtTwiceTheRadius", 0.0f, true},
                                           RangeCase{"OneCentimetreFurther", 0.01f, false}),
                         [](const ::testing::TestParamInfo<RangeCase>& p) { return std::string(p.param.name); });

TEST_F(CultFightTest, TwoComputerCrowdsNeverFightAndADeadCrowdIsNeverChosen) {
  StartCrowdBattle();
  Cult& first = WaitingRival();
  Cult& second = PlaceRival(first.Owner().Position() + engine::Vec3(1.0f, 0.0f, 0.0f), 1);
  // 25 steps with the two computer crowds' roots one unit apart, which leaves a proximity check
  // many chances to pair them.
  Wait(0.5f);
  EXPECT_FALSE(first.IsAttackMode());
  EXPECT_FALSE(second.IsAttackMode());

  // A beaten rival next to the player's crowd: its death is what the proximity test reads.
  Cult& beaten = PlaceRival(engine::Vec3(-30.0f, 0.0f, -30.0f), 1);
  Steps(1);
  beaten.SetCultFightTarget(second);  // computer crowds can be made to fight; this one then dies
  SetHealthOfAll(beaten, 0);
  Steps(2);
  // Death is confirmed before the crowd is moved over, so the player's crowd meets it only as a
  // dead one.
  ASSERT_TRUE(beaten.IsCultDead());
  MoveBesidePlayer(beaten, 2.0f, 0.0f);
  Steps(2);
  EXPECT_NE(PlayerCult().AttackCult(), &beaten);
}

TEST_F(CultFightTest, PlayerWinsAgainstARivalFromFirstContactToItsTrainerVanishing) {
  StartCrowdBattle();
  Cult& player = PlayerCult();
  Cult& rival = PlaceRival(engine::Vec3(-30.0f, 0.0f, -30.0f), 2);  // [weak, weak] and the far one's Sprout
  Steps(1);
  Cult& far = WaitingRival();
  ASSERT_NE(&far, &rival);
  SetHealthOfAll(far, 0);  // the level's last rival is this fight's
  SetHealthOfAll(rival, 1);
  // With member 0 dead, the first living member is index 1. That lets the target check below tell
  // "first living" from plain "first in the roster".
  Member(rival, 0).SetHealth(0);  // [dead, living, living]
  Zurling& firstLiving = Member(rival, 1);

  MoveBesidePlayer(rival, 0.0f, 5.0f);
  Steps(1);
  ASSERT_TRUE(player.IsAttackMode());
  ASSERT_EQ(player.AttackCult(), &rival);
  // Taken right after the step in which the fight began; the 0.5 s march and the quiet first
  // second are both measured from here.
  const float start = Now();
  const engine::GameObject& slot2 = *player.Owner().FindChild("FightSlots")->GetChild(2);
  // Copied as a value, so member 2 is later compared with where the slot stood at the start, even
  // if the slot itself has moved since.
  const engine::Vec3 slot2At = slot2.Position();
  EXPECT_TRUE(player.IsEngageAttacking());
  EXPECT_TRUE(player.Player()->Animator()->GetBool("fighting"));
  EXPECT_TRUE(Active(player.AttackCamera()));
  EXPECT_FALSE(Active(player.FollowCamera()));
  EXPECT_TRUE(Indicators().HideAll);
  EXPECT_EQ(Indicators().HideExcepts.size(), 2u);

  // After the 0.5 s march member 2 stands on fight slot 2, turned as the slot about the vertical axis.
  ASSERT_TRUE(StepUntil([&] { return Now() - start >= 0.5f + kStep; }, 1.0f));
  const engine::GameObject& member2 = Member(player, 2).Owner();
  EXPECT_LT(engine::FlatDistance(member2.Position(), slot2At), 1e-2f);
  // Compares forward vectors and not quaternions, because q and -q describe the same rotation yet
  // differ in every component.
  EXPECT_LT(glm::length(member2.Forward() - engine::YawOnly(slot2.Rotation()) * engine::kForward), 1e-3f);
  EXPECT_FALSE(AnyAttacked(player));

  ASSERT_TRUE(StepUntil([&] { return AnyAttacked(player); }, 3.0f));
  // StepUntil tests its condition before each step, so the clock still shows the end of the step
  // in which the first target appeared. The 1e-3 allows for float rounding.
  EXPECT_GE(Now() - start, 1.0f - 1e-3f) << "no attack in the first second";
  // All living members aim at the rival's first living member.
  for (size_t i = 0; i < player.Zurlings().size(); ++i) EXPECT_EQ(Member(player, i).AttackTarget(), &firstLiving);

  ASSERT_TRUE(StepUntil([&] { return !player.IsAttackMode(); }, 10.0f));
  const float end = Now();
  // The loser still stands within reach, so one more step gives the proximity check the chance to
  // pick it again, which it must not take.
  Steps(1);
  EXPECT_TRUE(rival.IsCultDead());
  EXPECT_FALSE(player.IsAttackMode()) << "a beaten crowd is not fought again";
  EXPECT_EQ(player.AttackCult(), nullptr);
  EXPECT_FALSE(player.Player()->Animator()->GetBool("fighting"));
  ASSERT_EQ(Results(), std::vector<bool>{true}) << "the level is won by the fight";

  // This wait and the one for the indicators both count from end: the camera is due at 0.5 s and
  // the indicators at 1.5 s, one second later. HideAll must therefore still be set in between.
  ASSERT_TRUE(StepUntil([&] { return Active(player.FollowCamera()); }, 1.0f));
  EXPECT_NEAR(Now() - end, 0.5f, 0.03f) << "the follow camera returns 0.5 s after the end";
  EXPECT_FALSE(Active(player.AttackCamera()));
  EXPECT_TRUE(Indicators().HideAll);
  ASSERT_TRUE(StepUntil([&] { return !Indicators().HideAll; }, 2.0f));
  EXPECT_NEAR(Now() - end, 1.5f, 0.03f) << "the indicators return 1.5 s after the end";
  EXPECT_TRUE(Indicators().HideExcepts.empty());

  // The beaten trainer dies, then vanishes in a puff where it stood.
  zurlings::Player& trainer = *rival.Player();
  EXPECT_EQ(trainer.Animator()->GetInteger("health"), 0);
  // The trainer is switched off rather than destroyed, which is why its position can still be read
  // for the puff check.
  ASSERT_TRUE(StepUntil([&] { return !trainer.Owner().ActiveSelf(); }, 6.0f));
  const engine::Vec3 where = trainer.Owner().Position();
  const auto puffs = AllNamed<engine::ParticleEffect>("SpawnPuff");
  EXPECT_TRUE(std::any_of(puffs.begin(), puffs.end(), [&](const engine::ParticleEffect* t) {
    return engine::Distance(t->Owner().Position(), where) < 1e-3f;
  })) << "a puff where the trainer stood";
}

TEST_F(CultFightTest, PlayerLosesAndTheLevelIsLostByTheFight) {
  StartCrowdBattle();
  Cult& player = PlayerCult();
  Cult& rival = WaitingRival();
  // Three members with 1 health each against a single rival at full health: the lone rival
  // outlasts them.
  SetHealthOfAll(player, 1);
  SetHealthOfAll(rival, zurlings::Zurling::kMaxHealth);
  MoveBesidePlayer(rival, 0.0f, 5.0f);
  Steps(1);
  ASSERT_TRUE(player.IsAttackMode());

  ASSERT_TRUE(StepUntil([&] { return player.IsCultDead(); }, 10.0f));
  const float death = Now();
  EXPECT_EQ(player.Player()->Animator()->GetInteger("health"), 0);
  const engine::GameObject* ring = player.CultCircle();
  ASSERT_NE(ring, nullptr);
  EXPECT_FALSE(ring->ActiveSelf()) << "the ring goes at once";
  EXPECT_FALSE(player.IsAttackMode()) << "a beaten crowd ends its own fight at once";
  EXPECT_EQ(Results(), std::vector<bool>{false});
  // The trigger is still on at the moment of death and goes 3 s later, so a beaten crowd can touch
  // others for that long.
  engine::GameObject& trigger = player.StrayTriggerHandler()->Owner();
  EXPECT_TRUE(trigger.ActiveSelf());

  // The two sides leave the fight separately: the beaten crowd within the step of its death, the
  // winner up to a second later.
  ASSERT_TRUE(StepUntil([&] { return !rival.IsAttackMode(); }, 1.0f)) << "the winner ends its fight";
  ASSERT_TRUE(StepUntil([&] { return !trigger.ActiveSelf(); }, 4.0f));
  EXPECT_NEAR(Now() - death, 3.0f, 0.03f) << "the trigger volume goes 3 s after death";
  EXPECT_FALSE(rival.IsCultDead());
}

TEST_F(CultFightTest, ThirdCrowdWhoseTriggerReachesThePlayerBecomesItsNewTarget) {
  StartCrowdBattle();
  Cult& player = PlayerCult();
  Cult& first = WaitingRival();
  MoveBesidePlayer(first, 0.0f, 5.0f);
  Steps(1);
  ASSERT_EQ(player.AttackCult(), &first);

  // Its trigger volume (radius 3) reaches the player's body; the proximity test does not run while fighting.
  Cult& second = PlaceRival(engine::Vec3(-30.0f, 0.0f, -30.0f), 1);
  Steps(1);
  // Placed far off first and moved in after a frame, so it is this move that brings the trigger
  // onto the player's body during the running fight.
  MoveBesidePlayer(second, -3.0f, 0.0f);
  Steps(2);
  // Targets need not be mutual: afterwards both rivals aim at the player's crowd, which aims at
  // the second alone.
  EXPECT_EQ(player.AttackCult(), &second);
  EXPECT_EQ(second.AttackCult(), &player);
  EXPECT_EQ(first.AttackCult(), &player) << "the first rival keeps the player as its target";
}

}  // namespace
