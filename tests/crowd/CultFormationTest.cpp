/*
 * Checks how a crowd keeps its formation outside a fight: members walk to the trainer's follow
 * points, the trainer turns with the root, and the sums, cameras and roster agree with the data
 * behind them. A typical test puts a member or the root at a chosen place, runs a counted number
 * of frames and compares position, facing and the "moving" flag. Expected step lengths are a
 * factor times ZurlingMoveSpeed times kStep, so they hold only while one frame is exactly one
 * physics step.
 */
#include <cmath>

#include "crowd/CrowdSceneTest.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/content/AssetLoader.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using testing_support::CrowdSceneTest;

class CultFormationTest : public CrowdSceneTest {
 protected:
  zurlings::Zurling& Member(size_t i) {
    zurlings::Zurling* z = PlayerCult().Zurlings().at(i).Get();
    if (!z) throw std::runtime_error("member " + std::to_string(i) + " is gone");
    return *z;
  }
  // Member i belongs to point i. The world position is read on each call, so it is up to date
  // after the trainer has moved or turned.
  engine::Vec3 FollowPoint(size_t i) { return PlayerCult().Player()->FollowPoints().at(i)->Position(); }
  // A member without an animator counts as standing.
  static bool Walking(const zurlings::Zurling& z) {
    const engine::AnimatorComponent* animator = z.Animator();
    return animator && animator->GetBool("moving");
  }
};

TEST_F(CultFormationTest, MembersWalkOntoTheFirstFollowPointsAndTheRestAreIgnored) {
  StartCrowdBattle();
  ASSERT_EQ(PlayerCult().Zurlings().size(), 3u);
  // Far more points than members, so the points from index 3 on have nobody to take them and must
  // not matter.
  ASSERT_GT(PlayerCult().Player()->FollowPoints().size(), 40u);
  // An offset of (4, 0, 3) puts each member 5 units from its point, well outside the 1.0 within
  // which it stands still.
  for (size_t i = 0; i < 3; ++i) Member(i).Owner().SetPosition(FollowPoint(i) + engine::Vec3(4.0f, 0.0f, 3.0f));
  Steps(1);
  EXPECT_TRUE(Walking(Member(0)));
  Wait(2.0f);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_LE(engine::FlatDistance(Member(i).Owner().Position(), FollowPoint(i)), 1.0f) << "member " << i;
    EXPECT_FALSE(Walking(Member(i))) << "member " << i << " stands once it is within 1.0";
  }
}

TEST_F(CultFormationTest, AStandingMemberFollowsItsSlotOntoARebuiltMesh) {
  StartCrowdBattle();
  Wait(2.0f);
  zurlings::Zurling& member = Member(0);
  const engine::Vec3 slot = FollowPoint(0);
  ASSERT_FALSE(Walking(member)) << "settled on its slot";
  // A block over the slot cuts a hole in the mesh; it is then switched off, so that
  // only the rebuilt mesh, not the block's body, can send the member anywhere.
  engine::NavMeshSurface* surface = Scene().FindObjectOfType<engine::NavMeshSurface>();
  ASSERT_NE(surface, nullptr);
  // Made a child of the surface's own object so that the rebuild takes it in; the PathStart checks
  // below confirm that it did.
  engine::GameObject* block = Scene().CreateObject("Block", &surface->Owner());
  block->SetPosition(slot + engine::Vec3(0.0f, 1.0f, 0.0f));
  auto* box = block->AddComponent<engine::BoxCollider>();
  // Reaches 2 units to each side of the slot, so the nearest walkable ground lies clearly beyond
  // the 1.0 dead zone.
  box->SetSize(engine::Vec3(4.0f, 2.0f, 4.0f));
  surface->BuildNavMesh();
  box->SetEnabled(false);
  engine::Vec3 edge(0.0f);
  ASSERT_TRUE(surface->PathStart(slot, edge));
  // More than 1.0 is needed here: with a nearer edge the member would already count as arrived and
  // would stay put, and the test would show nothing.
  ASSERT_GT(engine::FlatDistance(edge, slot), 1.5f) << "the slot now snaps to the hole's edge";

  Steps(1);
  EXPECT_TRUE(Walking(member)) << "the rebuilt mesh moved its slot";
  Wait(3.0f);
  EXPECT_LE(engine::FlatDistance(member.Owner().Position(), edge), 1.0f);
}

// One start distance behind the slot, the three move settings and the share of a full step they
// should give. nearFactor applies up to around clampDistance and farFactor beyond it; no case sits
// exactly on that distance.
struct StepCase {
  const char* name;
  float distance;
  float nearFactor, farFactor, clampDistance;
  float expectedFactor;  // of ZurlingMoveSpeed * step; 0: stands
};

class CultFormationStepTest : public CultFormationTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CultFormationStepTest, OneStepMovesByTheFactorOfItsDistance) {
  const StepCase c = GetParam();
  StartCrowdBattle();
  // Set after the battle has started and right before the single measured step, so that this step
  // is the one they govern.
  Globals().ZurlingMoveLerpFactor = c.nearFactor;
  Globals().ZurlingMoveLerpClampFactor = c.farFactor;
  Globals().ZurlingMoveLerpClampDistance = c.clampDistance;
  zurlings::Zurling& member = Member(0);
  // Straight behind its slot, where no other member stands.
  const engine::Vec3 start = FollowPoint(0) - engine::Vec3(0.0f, 0.0f, c.distance);
  member.Owner().SetPosition(start);
  Steps(1);
  const float moved = engine::FlatDistance(member.Owner().Position(), start);
  // At distance 5 with a clamp distance of 3 the far factor 0.25 applies, so the member covers
  // 0.25 * 0.02 = 0.005 times the speed. A factor of 1.5 is cut to 1 and gives 0.02 times the
  // speed, one full step.
  EXPECT_NEAR(moved, c.expectedFactor * Globals().ZurlingMoveSpeed * kStep, 2e-3f);
  EXPECT_EQ(Walking(member), c.expectedFactor > 0.0f);
  // Turned to face its slot (along +z) whether it walked or not.
  const engine::Vec3 facing = member.Owner().Forward();
  EXPECT_NEAR(facing.z, 1.0f, 1e-3f);
  EXPECT_NEAR(facing.y, 0.0f, 1e-4f);
}

// Distances 1.1 and 0.9 enclose the dead zone's bound of 1.0: the first still walks at the near
// factor, the second stands but must turn all the same.
INSTANTIATE_TEST_SUITE_P(Factors, CultFormationStepTest,
                         ::testing::Values(StepCase{"NearUsesTheLerpFactor", 2.0f, 0.5f, 0.25f, 3.0f, 0.5f},
                                           StepCase{"FarUsesTheClampFactor", 5.0f, 0.5f, 0.25f, 3.0f, 0.25f},
                                           StepCase{"FactorAboveOneActsAsOne", 5.0f, 0.5f, 1.5f, 3.0f, 1.0f},
                                           StepCase{"JustOutsideTheDeadZoneWalks", 1.1f, 0.5f, 0.25f, 3.0f, 0.5f},
                                           StepCase{"InsideTheDeadZoneStands", 0.9f, 0.5f, 0.25f, 3.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<StepCase>& p) { return std::string(p.param.name); });

// A member's body may go and another come: each step moves the member by the
// body it has then (stopping whatever speed the body had), and without one by its
// object; one step's length nearer its slot either way.
TEST_F(CultFormationTest, AMemberWalksByWhicheverBodyItHasThen) {
  StartCrowdBattle();
  zurlings::Zurling& member = Member(0);
  engine::GameObject& node = member.Owner();
  const engine::Vec3 start = FollowPoint(0) - engine::Vec3(0.0f, 0.0f, 5.0f);  // straight behind, alone
  node.SetPosition(start);
  Steps(1);
  // The length measured with the original body is the yardstick for the later steps, so the test
  // needs no knowledge of the speed or the factors.
  const float step = engine::FlatDistance(node.Position(), start);
  ASSERT_GT(step, 0.0f);
  auto expectOneStepNearer = [&](const char* body) {
    // A shove sideways that only a stop before the move undoes.
    if (engine::Rigidbody* rigidbody = node.GetComponent<engine::Rigidbody>())
      rigidbody->SetVelocity(engine::Vec3(3.0f, 0.0f, 0.0f));
    const engine::Vec3 before = node.Position();
    const float away = engine::FlatDistance(before, FollowPoint(0));
    Steps(1);
    EXPECT_NEAR(engine::FlatDistance(node.Position(), before), step, 2e-3f) << body;
    EXPECT_LT(engine::FlatDistance(node.Position(), FollowPoint(0)), away) << body;
  };
  expectOneStepNearer("its first body");
  // Destroyed at once and not at the end of a frame, because the very next step must already find
  // the member without a body.
  Scene().DestroyImmediate(node.GetComponent<engine::Rigidbody>());
  ASSERT_EQ(node.GetComponent<engine::Rigidbody>(), nullptr);
  expectOneStepNearer("no body");
  node.AddComponent<engine::Rigidbody>();
  expectOneStepNearer("a new body");
  // Run twice on purpose: the first step after the swap meets the new body, the second works with
  // one that has been moved before.
  expectOneStepNearer("the new body again");
}

// Wherever a member stands around its slot (straight behind, ahead, to either side,
// on the diagonals), one pass turns it about the vertical to face the slot.
TEST_F(CultFormationTest, AMemberTurnsToFaceItsSlotFromEveryDirection) {
  StartCrowdBattle();
  zurlings::Zurling& member = Member(0);
  // All about 2 units long, so the member starts outside the dead zone each time. The offset with
  // x = -0.02 tests a heading almost, but not exactly, along the axis.
  const engine::Vec3 offsets[] = {{0.0f, 0.0f, -2.0f}, {0.0f, 0.0f, 2.0f},   {2.0f, 0.0f, 0.0f},
                                  {-2.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 1.5f},   {-1.5f, 0.0f, -1.5f},
                                  {1.9f, 0.0f, -0.3f}, {-0.02f, 0.0f, 2.0f}, {0.7f, 0.0f, -1.9f}};
  for (const engine::Vec3& offset : offsets) {
    const engine::Vec3 start = FollowPoint(0) + offset;
    member.Owner().SetPosition(start);
    Steps(1);
    const engine::Vec3 slot = FollowPoint(0);
    // Points from the place before the step to the slot, flattened to the ground: an offset of (2,
    // 0, 0) gives (-1, 0, 0).
    const engine::Vec3 towards = glm::normalize(engine::Vec3(slot.x - start.x, 0.0f, slot.z - start.z));
    // The step's contacts may tip the body a little; its heading is the slot's.
    const engine::Vec3 facing = member.Owner().Forward();
    const engine::Vec3 heading = glm::normalize(engine::Vec3(facing.x, 0.0f, facing.z));
    EXPECT_NEAR(heading.x, towards.x, 1e-3f) << offset.x << " " << offset.z;
    EXPECT_NEAR(heading.z, towards.z, 1e-3f) << offset.x << " " << offset.z;
    EXPECT_NEAR(facing.y, 0.0f, 1e-2f) << offset.x << " " << offset.z;
    // The rotation must stay a unit quaternion through the repeated turns; an error that grew with
    // each turn would show up here.
    EXPECT_NEAR(glm::length(member.Owner().Rotation()), 1.0f, 1e-5f);
  }
}

TEST_F(CultFormationTest, TrainerTurnsOnlyOnceTheCrowdMovedMoreThanFiveCentimetres) {
  StartCrowdBattle();
  engine::GameObject& root = PlayerCult().Owner();
  engine::GameObject* body = PlayerCult().Player()->GetPlayerActor();
  ASSERT_NE(body, nullptr);
  const engine::Vec3 bodyLocal = body->LocalPosition();
  const engine::Quat before = body->Rotation();

  // Both moves go along x, one under the limit of 0.05 and one over it, so only the second may
  // swing the body round to +x.
  root.SetPosition(root.Position() + engine::Vec3(0.04f, 0.0f, 0.0f));
  Steps(1);
  EXPECT_LT(glm::length(body->Forward() - before * engine::kForward), 1e-4f) << "0.04 leaves the facing";

  root.SetPosition(root.Position() + engine::Vec3(0.06f, 0.0f, 0.0f));
  Steps(1);
  EXPECT_NEAR(body->Forward().x, 1.0f, 1e-4f) << "0.06 turns the trainer along the move";
  // The body turns on the spot: its place under the trainer stays the same.
  EXPECT_EQ(body->LocalPosition(), bodyLocal);
}

TEST_F(CultFormationTest, TrainerWalkFlagFollowsTheRootUntilBossFightMode) {
  StartCrowdBattle();
  engine::AnimatorComponent* trainer = PlayerCult().Player()->Animator();
  // Holding the pointer still first gives the drag its starting point; the 200 pixels in the next
  // call are what sets the crowd walking, and releasing the pointer stops it.
  Steps(3, engine::Vec2(500, 500));
  Steps(3, engine::Vec2(500, 700));
  EXPECT_TRUE(trainer->GetBool("moving"));
  Steps(2);
  EXPECT_FALSE(trainer->GetBool("moving"));
  PlayerCult().SetIsBossFightMode(true);
  // A whole unit is far more than the trainer needs to react, so a flag that stays off is due to
  // the mode and not to a move that was too small.
  PlayerCult().Owner().SetPosition(PlayerCult().Owner().Position() + engine::Vec3(1.0f, 0.0f, 0.0f));
  Steps(2);
  EXPECT_FALSE(trainer->GetBool("moving")) << "boss-fight mode freezes the crowd step";
}

TEST_F(CultFormationTest, SumsAreTheCardValuesLessOneAndLiveSumsDropDeadMembers) {
  StartCrowdBattle();
  ASSERT_TRUE(Member(0).ZurlingDataInfo());
  const zurlings::CardData& info = Member(0).ZurlingDataInfo()->CardInfo;
  const int card = info.Health;
  const int damage = info.AttackDamage;
  // With a card health of 10 and three members this expects 3 * 10 - 1 = 29.
  EXPECT_EQ(PlayerCult().GetHealthValue(), 3 * card - 1);
  EXPECT_EQ(PlayerCult().GetDamageValue(), 3 * damage - 1);

  std::vector<std::pair<int, int>> raised;
  PlayerCult().OnCultHealthChangeObserver.Add([&](int h, int d) { raised.emplace_back(h, d); });
  // Each Damage call raises the observer once. For a card health of 10 the last report has member
  // 0 with 10, member 1 dead and member 2 with 5, so 15 health and two members' damage. Unlike the
  // getters above, these live sums have no 1 taken off.
  Member(1).Damage(card);  // down to 0
  Member(2).Damage(5);
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised.back(), std::make_pair(card + card - 5, 2 * damage));
}

TEST_F(CultFormationTest, FollowAndAttackCamerasTakeTheGlobalValues) {
  StartCrowdBattle();
  engine::VirtualCamera* follow = PlayerCult().FollowCamera();
  engine::VirtualCamera* attack = PlayerCult().AttackCamera();
  ASSERT_TRUE(follow && attack);
  EXPECT_TRUE(follow->Owner().ActiveInHierarchy());
  EXPECT_FALSE(attack->Owner().ActiveInHierarchy());
  // Compared exactly, without a tolerance, because the settings are expected to arrive unchanged.
  EXPECT_EQ(follow->FieldOfView(), Globals().PlayerCameraFOV);
  EXPECT_EQ(follow->FarClipPlane(), Globals().PlayerCameraFarPlaneDistance);
  EXPECT_EQ(follow->FollowOffset(), Globals().PlayerCameraFollowOffset);
  EXPECT_EQ(follow->TrackedObjectOffset(), Globals().PlayerCameraAimOffset);
  EXPECT_EQ(attack->FieldOfView(), Globals().PlayerAttackCameraFOV);
  EXPECT_EQ(attack->Owner().LocalPosition(), engine::Vec3(0.0f, 0.0f, Globals().AttackCamZPosition));
}

TEST_F(CultFormationTest, AddPlayerKeepsTheTrainersSlotAndClearingEmptiesTheRoster) {
  StartCrowdBattle();
  zurlings::Cult& crowd = PlayerCult();
  engine::GameObject* slot = crowd.Player()->Owner().Parent();
  // A Ref turns null once its object is destroyed, which a raw pointer could not show after the
  // swap.
  const engine::Ref<zurlings::Player> old(crowd.Player());
  // Created well away from the crowd, so the zero local position below can come only from
  // AddPlayer placing it in the slot.
  engine::GameObject* spare = Scene().Instantiate(App().Assets().LoadTemplate("characters/trainers/Sage"),
                                                  engine::Vec3(7.0f, 0.0f, 7.0f), engine::kIdentity);
  crowd.AddPlayer(*spare->GetComponent<zurlings::Player>());
  EXPECT_EQ(crowd.Player()->Owner().Parent(), slot);
  EXPECT_EQ(crowd.Player()->Owner().LocalPosition(), engine::Vec3(0.0f));
  EXPECT_EQ(old.Get(), nullptr) << "the old trainer is gone";

  crowd.ClearPreviousZurlings();
  EXPECT_TRUE(crowd.Zurlings().empty());
  // An empty roster sums to 0, and the same 1 is taken off as for a full one, so -1 and not 0
  // means no members.
  EXPECT_EQ(crowd.GetHealthValue(), -1);
  EXPECT_EQ(crowd.GetAlieveZurling(), nullptr);
}

}  // namespace
