/*
 * Tests a Zurling's label, health, attacks, death, boss mode, animation and delayed calls on small
 * test content with the game's animator controller. ZurlingScene spawns without running a frame,
 * so tests can change a Zurling before its first-frame setup. Much of the behaviour runs through
 * clips: Attack starts the attack clip, the clip's cast launches a projectile, and its arrival
 * deals the damage, while zero health reaches the animator and the end of the dying clip hides the
 * Zurling. Times are therefore given in seconds and stepped in exact frames.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "characters/CharacterContent.h"
#include "characters/GameContentApp.h"
#include "characters/Zurling.h"
#include "characters/ZurlingEventTrigger.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/content/AssetLoader.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/WorldText.h"

namespace {

using testing_support::kExactFrame;
using testing_support::TestApp;
using testing_support::TestZurling;
using zurlings::PlayerType;
using zurlings::Zurling;

// Seconds from Attack to the hit: the attack clip casts 0.375 s in, the projectile
// flies 0.5 s; a few frames of margin.
constexpr float kAttackToHit = 0.375f + 0.5f + 4 * kExactFrame;

// A test scene of Zurlings written as small content on the game's controller.
class ZurlingScene {
 public:
  ZurlingScene() {
    testing_support::InstallWholeGame(m_T);
    testing_support::CopyZurlingAssets(m_T);
  }

  // Returns before any frame has run. Card health, label and appearance come with the frames that
  // follow, and SetHealth before then is overwritten.
  Zurling& Spawn(const TestZurling& kind, engine::Vec3 at = engine::Vec3(0.0f)) {
    const std::string path = testing_support::WriteZurling(m_T, kind);
    engine::GameObject* made =
        Scene().Instantiate(App().Assets().LoadTemplate(path), at, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    return *made->GetComponent<Zurling>();
  }
  void RunFor(float seconds) {
    // Rounds up to whole frames: 0.6 s is 38.4 frames, so 39 run, which is 0.609 s. Checks close
    // to a deadline have to allow for this.
    for (float t = 0.0f; t < seconds; t += kExactFrame) m_T.App().Frame(kExactFrame);
  }
  void Frame() { m_T.App().Frame(kExactFrame); }
  engine::Application& App() { return m_T.App(); }
  engine::Scene& Scene() { return m_T.Scene(); }
  int Count(const std::string& effectName) { return testing_support::CountRootsNamed(Scene(), effectName); }

 private:
  TestApp m_T;
};

std::string LabelOf(const Zurling& z) {
  // A missing child or component gives a marker text, so a test fails with a readable comparison
  // instead of following a null pointer.
  const engine::GameObject* info = z.Owner().FindChild("Info");
  const engine::WorldText* label = info ? info->GetComponent<engine::WorldText>() : nullptr;
  return label ? label->GetText() : "<no label>";
}

// ---- label

TEST(ZurlingLabel, ShowsTypeAndGenerationOnTwoLines) {
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling().Name("Fern").Kind(2, 3));
  s.Frame();
  EXPECT_EQ(LabelOf(z), "Type:2\nGen:3");
}

struct StrayLabelCase {
  int category;
  int generation;
  int cost;
  const char* label;
};

class StrayLabel : public testing::TestWithParam<StrayLabelCase> {};

TEST_P(StrayLabel, ShowsItsKindOnTheFirstLineAndItsCostOnTheSecond) {
  const StrayLabelCase& c = GetParam();
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling().Name("Stray").Kind(c.category, c.generation).Stray(c.cost));
  s.Frame();
  EXPECT_EQ(LabelOf(z), c.label);
}

// The expected texts fix the exact layout, with no space between the category and G. The last case
// uses two-digit values to show that nothing is padded or cut.
INSTANTIATE_TEST_SUITE_P(Strays, StrayLabel,
                         testing::Values(StrayLabelCase{2, 3, 4, "T: 2G: 3\nBall: 4"},
                                         StrayLabelCase{1, 1, 0, "T: 1G: 1\nBall: 0"},
                                         StrayLabelCase{3, 12, 15, "T: 3G: 12\nBall: 15"}));

TEST(ZurlingLabel, AStrayKeepsTheCostOfItsFirstFrame) {
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling().Name("Stray").Kind(2, 3).Stray(4));
  s.Frame();
  // The label is written once, during setup. A later change of cost must leave the text alone,
  // even after more frames.
  z.SetStrayBallCost(1);
  s.RunFor(0.1f);
  EXPECT_EQ(LabelOf(z), "T: 2G: 3\nBall: 4");
}

// ---- trigger volumes

TEST(ZurlingTriggers, OnlyAStraysColliderIsSeenByTriggerVolumes) {
  ZurlingScene s;
  Zurling& member = s.Spawn(TestZurling().Name("Member").Kind(1, 1));
  Zurling& stray = s.Spawn(TestZurling().Name("Stray").Kind(1, 1).Stray(2), engine::Vec3(5.0f, 0.0f, 0.0f));
  s.Frame();
  // A missing collider also reads as not seen. The member's first check could pass for that
  // reason, but it must turn true below, which proves that it has a collider.
  auto seen = [](const Zurling& z) {
    const engine::Collider* collider = z.Owner().GetComponent<engine::Collider>();
    return collider != nullptr && collider->SeenByTriggers();
  };
  EXPECT_FALSE(seen(member));
  EXPECT_TRUE(seen(stray));

  // No frame runs between the setters and the checks, so the collider has to follow the stray flag
  // at once.
  stray.SetIsStray(false);  // caught
  member.SetIsStray(true);
  EXPECT_FALSE(seen(stray));
  EXPECT_TRUE(seen(member));
}

// ---- health

TEST(ZurlingHealth, TheFirstFrameTakesTheCardsHealthOverAnEarlierValue) {
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling().Health(240));
  // The 100 set here must not survive: setup replaces it with the card's 240.
  z.SetHealth(100);
  s.Frame();
  EXPECT_EQ(z.Health(), 240);
}

struct SetHealthCase {
  int value;
  int stored;
};

class ZurlingSetHealth : public testing::TestWithParam<SetHealthCase> {};

TEST_P(ZurlingSetHealth, ClampsToTheRangeAndRaisesNothing) {
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling());
  s.Frame();
  int raised = 0;
  // SetHealth is the silent way to change health. The event belongs to Damage, so the counter must
  // stay at 0 even when the value is clamped.
  z.OnZurlingGetDamage.Add([&](int) { ++raised; });
  z.SetHealth(GetParam().value);
  EXPECT_EQ(z.Health(), GetParam().stored);
  EXPECT_EQ(raised, 0);
}

INSTANTIATE_TEST_SUITE_P(Values, ZurlingSetHealth,
                         testing::Values(SetHealthCase{5000, 1000}, SetHealthCase{-3, 0}, SetHealthCase{1000, 1000},
                                         SetHealthCase{0, 0}, SetHealthCase{420, 420}));

struct DamageCase {
  int health;
  int damage;
  int left;
};

class ZurlingDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(ZurlingDamage, LosesHealthWithinTheRangeAndRaisesTheNewHealth) {
  const DamageCase& c = GetParam();
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling().Health(c.health));
  s.Frame();
  // Keeping the values rather than a count checks two things: one event per call, and the health
  // after clamping as its argument.
  std::vector<int> raised;
  z.OnZurlingGetDamage.Add([&](int health) { raised.push_back(health); });
  z.Damage(c.damage);
  EXPECT_EQ(z.Health(), c.left);
  EXPECT_EQ(raised, std::vector<int>{c.left});
}

// Negative damage heals: 100 - (-50) is 150, and 900 - (-2000) is 2900, held at 1000. In the last
// case 0 - (INT_MIN + 1) is exactly INT_MAX, the largest result that still fits an int, and it
// must be clamped too.
INSTANTIATE_TEST_SUITE_P(Values, ZurlingDamage,
                         testing::Values(DamageCase{100, 30, 70}, DamageCase{100, 100, 0}, DamageCase{100, 150, 0},
                                         DamageCase{100, -50, 150}, DamageCase{900, -2000, 1000},
                                         // Extremes must not wrap round: health minus INT_MIN is past INT_MAX.
                                         DamageCase{100, INT_MIN, 1000}, DamageCase{1000, INT_MAX, 0},
                                         DamageCase{0, INT_MIN + 1, 1000}));

// ---- attacks

TEST(ZurlingAttack, ASecondAttackWithinTheCoolDownIsIgnored) {
  ZurlingScene s;
  Zurling& attacker = s.Spawn(TestZurling().Name("Attacker").Attack(10));
  Zurling& first = s.Spawn(TestZurling().Name("First").Health(500), {4, 0, 0});
  Zurling& second = s.Spawn(TestZurling().Name("Second").Health(500), {-4, 0, 0});
  s.Frame();
  attacker.Attack(&first, PlayerType::AI);
  s.RunFor(1.5f);
  attacker.Attack(&second, PlayerType::AI);
  // The refused attack must not swap the target either, since the target is read again at impact.
  EXPECT_EQ(attacker.AttackTarget(), &first);
  s.RunFor(0.6f);  // 2.1 s after the first attack: the timer has run out
  // An attack of 10 is doubled for the player's side, so one hit takes 20 and 500 becomes 480. A
  // second hit would leave 460.
  EXPECT_EQ(first.Health(), 480);
  EXPECT_EQ(second.Health(), 500);

  attacker.Attack(&second, PlayerType::AI);
  EXPECT_EQ(attacker.AttackTarget(), &second);
  // Covers the cast at 0.375 s and the flight of 0.5 s with four frames to spare, 0.9375 s or 60
  // frames in all.
  s.RunFor(kAttackToHit);
  EXPECT_EQ(second.Health(), 480);
  EXPECT_EQ(first.Health(), 480);
}

TEST(ZurlingAttack, TheTargetAtImpactTakesTheHitWhereItStandsThen) {
  ZurlingScene s;
  Zurling& attacker = s.Spawn(TestZurling().Name("Attacker").Attack(10));
  Zurling& old = s.Spawn(TestZurling().Name("Old").Health(500), {4, 0, 0});
  Zurling& fresh = s.Spawn(TestZurling().Name("Fresh").Health(500), {-4, 0, 6});
  s.Frame();
  // The attacker's model is held still, so that its cast comes late: after the
  // cool-down, while the projectile is on its way the target can change.
  engine::AnimatorComponent* animator = attacker.Animator();
  // Only the animator stops. The cool-down of the attack keeps running, which moves the cast close
  // to the end of it.
  animator->SetEnabled(false);
  attacker.Attack(&old, PlayerType::AI);
  s.RunFor(1.75f);
  animator->SetEnabled(true);
  // Counts frames for both waiting loops, the first up to 64 and the second on to 128. The limits
  // make a missing cast or hit fail the test instead of hanging it.
  int projectiles = 0;
  while (s.Count("SpellProjectile") == 0 && projectiles++ < 64) s.Frame();
  ASSERT_EQ(s.Count("SpellProjectile"), 1);
  // The cast comes about 0.375 s after the animator resumes at 1.75 s. A quarter second later the
  // 2 s cool-down is over, yet the 0.5 s flight is only half done, so a new target can be accepted
  // in between.
  s.RunFor(0.25f);
  attacker.Attack(&fresh, PlayerType::AI);
  ASSERT_EQ(attacker.AttackTarget(), &fresh);
  while (fresh.Health() == 500 && projectiles++ < 128) s.Frame();

  EXPECT_EQ(fresh.Health(), 480);
  EXPECT_EQ(old.Health(), 500);
  const engine::GameObject* projectile = s.Scene().FindObject("SpellProjectile");
  const engine::GameObject* impact = s.Scene().FindObject("SpellImpact");
  ASSERT_NE(projectile, nullptr);
  ASSERT_NE(impact, nullptr);
  // The projectile keeps flying to where the old target stood, while damage and impact effect go
  // to the new target. The two positions differ on purpose.
  EXPECT_NEAR(glm::distance(projectile->Position(), old.Owner().Position()), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(impact->Position(), fresh.Owner().Position()), 0.0f, 1e-4f);
  EXPECT_NEAR(impact->LocalScale().x, 3.0f, 1e-6f);
}

TEST(ZurlingAttack, RemovesTheProjectileAndTheImpactAfterTheirTimes) {
  ZurlingScene s;
  Zurling& attacker = s.Spawn(TestZurling().Name("Attacker"));
  Zurling& target = s.Spawn(TestZurling().Name("Target").Health(500), {0, 0, 4});
  s.Frame();
  attacker.Attack(&target, PlayerType::AI);
  int frames = 0;
  while (target.Health() == 500 && frames++ < 128) s.Frame();
  // Steps frame by frame up to this point, so the removal times below are measured from the frame
  // of the hit.
  ASSERT_LT(target.Health(), 500);
  EXPECT_EQ(s.Count("SpellProjectile"), 1);
  EXPECT_EQ(s.Count("SpellImpact"), 1);
  // 29 frames, or 0.453 s, after the hit the projectile is gone and the impact still shows.
  // Another 71 frames make 1.5625 s, by which time the impact is gone too.
  s.RunFor(0.45f);
  EXPECT_EQ(s.Count("SpellProjectile"), 0);
  EXPECT_EQ(s.Count("SpellImpact"), 1);
  s.RunFor(1.1f);
  EXPECT_EQ(s.Count("SpellImpact"), 0);
}

TEST(ZurlingAttack, ACastWithNoTargetDoesNothing) {
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling().Name("Lonely"));
  Zurling& bystander = s.Spawn(TestZurling().Name("Bystander"), {3, 0, 0});
  s.Frame();
  // The attack clip plays and casts, but no Attack ever named a target.
  z.Animator()->SetTrigger("attack");
  // Long enough for a cast and a full flight, so a projectile launched without a target would have
  // had time to hit the bystander.
  s.RunFor(1.5f);
  EXPECT_EQ(s.Count("SpellProjectile"), 0);
  EXPECT_EQ(s.Count("SpellImpact"), 0);
  EXPECT_EQ(bystander.Health(), 100);
  EXPECT_EQ(z.AttackTarget(), nullptr);
}

// damage is what an attack of 7 must take off: 14 for CLIENT and 7 for both computer sides.
struct SideFactorCase {
  const char* side;
  int damage;
};

class ZurlingDamageFactor : public testing::TestWithParam<SideFactorCase> {};

TEST_P(ZurlingDamageFactor, APlayersZurlingHitsTwiceAsHard) {
  ZurlingScene s;
  Zurling& attacker = s.Spawn(TestZurling().Name("Attacker").Attack(7).Side(GetParam().side));
  Zurling& target = s.Spawn(TestZurling().Name("Target").Health(300), {0, 0, 5});
  s.Frame();
  std::vector<int> raised;
  target.OnZurlingGetDamage.Add([&](int health) { raised.push_back(health); });
  // The argument is CLIENT in all three cases, so the factor has to come from the attacker's own
  // side and not from the side passed to Attack.
  attacker.Attack(&target, PlayerType::CLIENT);
  s.RunFor(kAttackToHit);
  EXPECT_EQ(target.Health(), 300 - GetParam().damage);
  EXPECT_EQ(raised, std::vector<int>{300 - GetParam().damage});
}

INSTANTIATE_TEST_SUITE_P(Sides, ZurlingDamageFactor,
                         testing::Values(SideFactorCase{"CLIENT", 14}, SideFactorCase{"AI", 7},
                                         SideFactorCase{"AI_BOSS", 7}));

// Doubling INT_MAX in 32 bits would wrap to -2, and damage of -2 would raise the health from 300
// to 302. The doubled value must stay large and positive, so the target ends at 0.
TEST(ZurlingAttack, AnAttackTooStrongToDoubleStillKillsInsteadOfHealing) {
  ZurlingScene s;
  Zurling& attacker = s.Spawn(TestZurling().Name("Attacker").Attack(INT_MAX).Side("CLIENT"));
  Zurling& target = s.Spawn(TestZurling().Name("Target").Health(300), {0, 0, 5});
  s.Frame();
  attacker.Attack(&target, PlayerType::CLIENT);
  s.RunFor(kAttackToHit);
  EXPECT_EQ(target.Health(), 0);
}

TEST(ZurlingAttack, TurnsTheAttackerUprightTowardsItsTarget) {
  ZurlingScene s;
  Zurling& attacker = s.Spawn(TestZurling().Name("Attacker"));
  Zurling& target = s.Spawn(TestZurling().Name("Target"), {5, 0, 0});
  s.Frame();
  attacker.Attack(&target, PlayerType::AI);
  // The turn takes several frames, so the direction is checked after 32 of them. The target lies
  // along +x, hence a forward of (1, 0, 0) within the tolerance.
  s.RunFor(0.5f);
  const engine::Vec3 forward = attacker.Owner().Forward();
  EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
  EXPECT_NEAR(forward.y, 0.0f, 1e-3f);
}

// ---- death

struct DeathCase {
  int healthAtTheEnd;
  bool stillActive;
};

class ZurlingDeath : public testing::TestWithParam<DeathCase> {};

TEST_P(ZurlingDeath, TheEndOfTheDyingClipShowsAPuffAndHidesOnlyAZurlingWithNoHealth) {
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling().Health(50));
  s.RunFor(1.5f);  // past the appearance and its puff
  // The appearance puff has the same name as the death puff. It must be gone first, or the count
  // of 1 at the end would prove nothing.
  ASSERT_EQ(s.Count("SpawnPuff"), 0);
  z.Damage(50);
  s.RunFor(0.25f);
  // Makes sure that the clip has started, so the health set next cannot prevent it. With 30 health
  // the puff still appears, but the Zurling stays active.
  ASSERT_EQ(z.Animator()->CurrentStateName(), "Dying");
  z.SetHealth(GetParam().healthAtTheEnd);
  s.RunFor(1.0f);
  EXPECT_EQ(z.Owner().ActiveSelf(), GetParam().stillActive);
  EXPECT_EQ(s.Count("SpawnPuff"), 1);
}

INSTANTIATE_TEST_SUITE_P(Health, ZurlingDeath, testing::Values(DeathCase{0, false}, DeathCase{30, true}));

// ---- boss mode

TEST(ZurlingBossMode, StopsThePerFrameWork) {
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling().Health(200));
  Zurling& first = s.Spawn(TestZurling().Name("First"), {3, 0, 0});
  Zurling& second = s.Spawn(TestZurling().Name("Second"), {-3, 0, 0});
  // Runs normal frames first, so the animator holds the card's 200. Boss mode then freezes that
  // value, although the health is set to 100.
  s.RunFor(1.0f);
  z.IsBossMode = true;
  z.SetHealth(100);
  z.Attack(&first, PlayerType::AI);
  // 3 s is well past the usual 2 s cool-down, so a timer that was still running would accept the
  // second attack.
  s.RunFor(3.0f);
  EXPECT_EQ(z.Animator()->GetInteger("health"), 200) << "health is not written in boss mode";
  // The attack timer never ends, so the next attack is ignored; the cast hit nobody.
  z.Attack(&second, PlayerType::AI);
  EXPECT_EQ(z.AttackTarget(), &first);
  EXPECT_EQ(first.Health(), 100);
  EXPECT_EQ(s.Count("SpellProjectile"), 0);
}

TEST(ZurlingBossMode, ShowsNoAppearancePuff) {
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling());
  // Set before the first frame, so it is already in force when the appearance clip reaches its
  // puff.
  z.IsBossMode = true;
  s.RunFor(0.5f);
  EXPECT_EQ(s.Count("SpawnPuff"), 0);
}

TEST(ZurlingBossMode, TheDeathReactionStillRuns) {
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling());
  z.IsBossMode = true;
  s.RunFor(1.0f);
  // The boss fight ends the duel by writing the health itself.
  z.SetHealth(0);
  // Boss mode stops the per-frame copy of health to the animator, so both values are written here.
  // The animator's value starts the dying clip and the Zurling's own value decides whether it is
  // hidden.
  z.Animator()->SetInteger("health", 0);
  s.RunFor(1.25f);
  EXPECT_FALSE(z.Owner().ActiveSelf());
  EXPECT_EQ(s.Count("SpawnPuff"), 1);
}

// ---- appearance, joining, walking

TEST(ZurlingAppearance, TheAppearanceClipShowsAPuffWhereTheZurlingStands) {
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling(), {2, 0, 3});
  // After 16 frames the clip has raised its event and the puff has not yet been removed. It must
  // stand at the spawn point, not at the origin.
  s.RunFor(0.25f);
  ASSERT_EQ(s.Count("SpawnPuff"), 1);
  EXPECT_NEAR(glm::distance(s.Scene().FindObject("SpawnPuff")->Position(), z.Owner().Position()), 0.0f, 1e-5f);
}

TEST(ZurlingAnimation, JoiningPlaysTheStartAndStopsTheBody) {
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling());
  s.RunFor(1.0f);
  auto* body = z.Owner().GetComponent<engine::Rigidbody>();
  body->SetVelocity({1, 0, 0});
  z.InitAnimationForGame();
  // Checked before the next frame, so the body is stopped by the call itself and not by drag or
  // contact.
  EXPECT_EQ(body->Velocity(), engine::Vec3(0.0f));
  s.Frame();
  EXPECT_EQ(z.Animator()->CurrentStateName(), "Roar");
}

TEST(ZurlingAnimation, SetMovingWalksAndStops) {
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling());
  s.RunFor(1.0f);
  z.SetMoving(true);
  s.Frame();
  EXPECT_EQ(z.Animator()->CurrentStateName(), "Walk");
  z.SetMoving(false);
  s.Frame();
  EXPECT_EQ(z.Animator()->CurrentStateName(), "Idle");
}

TEST(ZurlingAnimation, TheAnimatorHearsEveryChangeOfHealthOnTheNextFrame) {
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling().Health(500));
  s.RunFor(0.25f);
  ASSERT_EQ(z.Animator()->GetInteger("health"), 500);
  // The repeated 300 shows that an unchanged value does no harm. The final 0 sets up the check for
  // the dying state below.
  for (int health : {300, 300, 120, 0}) {
    z.SetHealth(health);
    s.Frame();
    EXPECT_EQ(z.Animator()->GetInteger("health"), health);
  }
  // The frame in the loop hands over the 0, and one more gives the controller time to enter the
  // dying state.
  s.Frame();
  EXPECT_EQ(z.Animator()->CurrentStateName(), "Dying");
}

// ---- delayed calls

TEST(ZurlingDelayCall, CallsBackAfterTheDelayUnlessTheZurlingIsDeactivated) {
  ZurlingScene s;
  Zurling& z = s.Spawn(TestZurling());
  s.Frame();
  int calls = 0;
  z.DelayCall([&] { ++calls; }, 0.25f);
  // An empty callback falls due during the first wait and must be skipped, not called.
  z.DelayCall(nullptr, 0.1f);
  // 13 frames, or 0.203 s, are still short of the 0.25 s delay. The following 7 bring the total to
  // 0.3125 s, past it.
  s.RunFor(0.2f);
  EXPECT_EQ(calls, 0);
  s.RunFor(0.1f);
  EXPECT_EQ(calls, 1);
  z.DelayCall([&] { ++calls; }, 0.1f);
  // Deactivating drops the pending call. The wait that follows is three times its delay, so a call
  // that was merely late would still be counted.
  z.Owner().SetActive(false);
  s.RunFor(0.3f);
  EXPECT_EQ(calls, 1);
}

}  // namespace
