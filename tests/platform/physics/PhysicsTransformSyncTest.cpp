// The physics world learns of moved objects from the scene rather than by looking
// at every collider each step: moves of parents, reparenting, teleports of sleeping
// bodies, sweeps asked for before a collider rejoins and changes of scale must all
// reach it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestApp.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kStep = 0.02f;

class PhysicsTransformSync : public ::testing::Test {
 protected:
  PhysicsTransformSync() {
    engine::InstallPhysicsSystem(app.App());
    app.App().LoadEmptyScene();
    app.Scene().SetFixedDeltaTime(kStep);
  }
  GameObject* BoxAt(const char* name, Vec3 position, GameObject* parent = nullptr) {
    GameObject* o = app.Scene().CreateObject(name, parent);
    o->SetLocalPosition(position);
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1.0f));
    return o;
  }
  // A root object with a sphere of radius 0.5 and a body, and that body.
  std::pair<GameObject*, engine::Rigidbody*> SphereBodyAt(const char* name, Vec3 position) {
    GameObject* o = app.Scene().CreateObject(name);
    o->SetPosition(position);
    o->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    return {o, o->AddComponent<engine::Rigidbody>()};
  }
  // Distance along +z from the origin to the first collider, or -1.
  float HitDistance() {
    const auto hit = Physics().Raycast(Vec3(0.0f), Vec3(0, 0, 1), 100.0f);
    return hit ? hit->distance : -1.0f;
  }
  engine::PhysicsSystem& Physics() { return *app.Scene().GetSystem<engine::PhysicsSystem>(); }

  testing_support::TestApp app;
};

TEST_F(PhysicsTransformSync, ColliderFollowsEveryParentAboveIt) {
  GameObject* root = app.Scene().CreateObject("root");
  GameObject* middle = app.Scene().CreateObject("middle", root);
  BoxAt("leaf", Vec3(0, 0, 10), middle);
  app.Frames(1, kStep);
  EXPECT_NEAR(HitDistance(), 9.5f, 1e-3f);
  root->SetPosition(Vec3(0, 0, -4));
  app.Frames(1, kStep);
  EXPECT_NEAR(HitDistance(), 5.5f, 1e-3f);
  // Turned half round about y, the leaf at local z = 10 lies behind the origin.
  middle->SetLocalEulerAngles(Vec3(0, 180, 0));
  EXPECT_LT(HitDistance(), 0.0f);
  // Moved there and back again before the step: it is where it ended.
  middle->SetLocalEulerAngles(Vec3(0, 0, 0));
  root->SetPosition(Vec3(0, 0, 20));
  root->SetPosition(Vec3(0, 0, -4));
  app.Frames(1, kStep);
  EXPECT_NEAR(HitDistance(), 5.5f, 1e-3f);
}

TEST_F(PhysicsTransformSync, ReparentedColliderIsWhereItsNewParentPutsIt) {
  GameObject* carrier = app.Scene().CreateObject("carrier");
  carrier->SetPosition(Vec3(0, 0, 30));
  GameObject* box = BoxAt("box", Vec3(0, 0, 10));
  app.Frames(1, kStep);
  EXPECT_NEAR(HitDistance(), 9.5f, 1e-3f);
  box->SetParent(carrier, false);  // keeps its local place: now at z = 40
  app.Frames(1, kStep);
  EXPECT_NEAR(HitDistance(), 39.5f, 1e-3f);
}

TEST_F(PhysicsTransformSync, SleepingBodyPlacedByGameCodeIsFoundThere) {
  GameObject* ground = BoxAt("ground", Vec3(0, -0.5f, 0));
  ground->GetComponent<engine::BoxCollider>()->SetSize(Vec3(100, 1, 100));
  GameObject* ball = app.Scene().CreateObject("ball");
  ball->SetPosition(Vec3(0, 0.5f, 10));
  ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  ball->AddComponent<engine::Rigidbody>();
  app.Frames(200, kStep);  // settles and falls asleep
  ASSERT_NEAR(ball->Position().z, 10.0f, 1e-2f);
  ball->SetPosition(Vec3(0, 0.5f, 20));
  app.Frames(2, kStep);
  EXPECT_NEAR(ball->Position().z, 20.0f, 1e-2f);
  const auto hit = Physics().Raycast(Vec3(0, 0.5f, 0), Vec3(0, 0, 1), 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->Owner(), ball);
  EXPECT_NEAR(hit->distance, 19.5f, 2e-2f);
}

TEST_F(PhysicsTransformSync, SweepAskedForBeforeTheColliderRejoinsStillHappens) {
  GameObject* mover = BoxAt("mover", Vec3(0, 0, 10));
  auto* body = mover->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  app.Frames(1, kStep);
  body->MovePosition(Vec3(0, 0, 6));
  // The collider leaves and joins the world again (a new record) before the step.
  mover->GetComponent<engine::BoxCollider>()->SetCenter(Vec3(0.0f));
  mover->GetComponent<engine::BoxCollider>()->SetSize(Vec3(1.0f, 1.0f, 1.0f));
  app.Frames(1, kStep);
  EXPECT_NEAR(mover->Position().z, 6.0f, 1e-3f);
  EXPECT_NEAR(HitDistance(), 5.5f, 1e-3f);
}

// Placed by game code and then turned by a sweep in the same step, a body turns
// where it was placed: the placement is neither lost nor written back over.
TEST_F(PhysicsTransformSync, BodyPlacedAndTurnedInOneStepTurnsWhereItWasPlaced) {
  GameObject* mover = BoxAt("mover", Vec3(0, 0, 10));
  auto* body = mover->AddComponent<engine::Rigidbody>();
  app.Frames(1, kStep);
  mover->SetPosition(Vec3(0, 0, 20));
  const engine::Quat turned = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
  body->MoveRotation(turned);
  app.Frames(1, kStep);
  EXPECT_NEAR(mover->Position().z, 20.0f, 1e-3f);
  EXPECT_NEAR(std::abs(glm::dot(mover->Rotation(), turned)), 1.0f, 1e-4f);
  EXPECT_NEAR(HitDistance(), 19.5f, 1e-3f);
}

// A body carried by its parent and sent somewhere by a MovePosition in the same
// step ends where the move sends it, turned as its parent turned it, or as a
// MoveRotation of the same step asks.
class PhysicsCarriedAndMoved : public PhysicsTransformSync, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsCarriedAndMoved, BodyEndsWhereItsMoveSendsItTurnedByItsParentOrByItsOwnTurn) {
  Physics().World().SetGravity(Vec3(0.0f));
  GameObject* parent = app.Scene().CreateObject("parent");
  GameObject* mover = BoxAt("mover", Vec3(0, 0, 10), parent);
  auto* body = mover->AddComponent<engine::Rigidbody>();
  app.Frames(1, kStep);
  const engine::Quat parentTurn = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
  const engine::Quat ownTurn = glm::angleAxis(glm::radians(45.0f), Vec3(1, 0, 0));
  parent->SetPosition(Vec3(3, 0, 0));
  parent->SetRotation(parentTurn);
  body->MovePosition(Vec3(0, 0, 20));
  if (GetParam()) body->MoveRotation(ownTurn);
  app.Frames(1, kStep);
  EXPECT_NEAR(mover->Position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(mover->Position().z, 20.0f, 1e-3f);
  EXPECT_NEAR(std::abs(glm::dot(mover->Rotation(), GetParam() ? ownTurn : parentTurn)), 1.0f, 1e-4f);
  // Turned about x by 45 degrees, the cube meets the ray with an edge.
  EXPECT_NEAR(HitDistance(), GetParam() ? 20.0f - std::sqrt(0.5f) : 19.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(TurnedByParentOrOwnTurn, PhysicsCarriedAndMoved, ::testing::Bool());

// A body on a child of another body's object ends a step where the simulation
// left it, also when it joined the world in the place of a collider that had
// left (which puts it ahead of the body above in the world's records): the move
// of the body above, read back in the same step, does not carry it on.
class PhysicsBodyUnderBody : public PhysicsTransformSync, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsBodyUnderBody, EndsWhereTheSimulationLeftIt) {
  Physics().World().SetGravity(Vec3(0.0f));
  GameObject* gone = BoxAt("gone", Vec3(0, 0, -30));
  GameObject* parent = app.Scene().CreateObject("parent");
  parent->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  auto* parentBody = parent->AddComponent<engine::Rigidbody>();
  if (GetParam()) app.Scene().DestroyImmediate(gone);
  GameObject* child = app.Scene().CreateObject("child", parent);
  child->SetLocalPosition(Vec3(0, 0, 10));
  child->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  auto* childBody = child->AddComponent<engine::Rigidbody>();
  app.Frames(1, kStep);
  childBody->SetVelocity(Vec3(1, 0, 0));
  parentBody->MovePosition(Vec3(-5, 0, 0));
  app.Frames(1, kStep);
  EXPECT_NEAR(parent->Position().x, -5.0f, 1e-4f);
  EXPECT_NEAR(child->Position().x, 1.0f * kStep, 1e-4f);
  EXPECT_NEAR(child->Position().z, 10.0f, 1e-4f);
  // And at the next step it goes on from there.
  app.Frames(1, kStep);
  EXPECT_NEAR(child->Position().x, 2.0f * kStep, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(InAPlaceLeftOrNew, PhysicsBodyUnderBody, ::testing::Bool(),
                         [](const auto& c) { return std::string(c.param ? "InThePlaceOfOneThatLeft" : "New"); });

// The same for a body that came under the other one only by being reparented there
// after both had been simulated side by side (and ahead of it in the world's records).
TEST_F(PhysicsTransformSync, BodyReparentedUnderAnotherBodyEndsWhereTheSimulationLeftIt) {
  Physics().World().SetGravity(Vec3(0.0f));
  GameObject* child = app.Scene().CreateObject("child");
  child->SetPosition(Vec3(0, 0, 10));
  child->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  auto* childBody = child->AddComponent<engine::Rigidbody>();
  GameObject* parent = app.Scene().CreateObject("parent");
  parent->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  auto* parentBody = parent->AddComponent<engine::Rigidbody>();
  childBody->SetVelocity(Vec3(1, 0, 0));
  parentBody->SetVelocity(Vec3(0, 1, 0));
  app.Frames(2, kStep);
  const Vec3 childAt = child->Position();
  child->SetParent(parent, true);
  childBody->SetVelocity(Vec3(1, 0, 0));
  parentBody->MovePosition(Vec3(-5, 0, 0));
  app.Frames(1, kStep);
  EXPECT_NEAR(parent->Position().x, -5.0f, 1e-4f);
  EXPECT_NEAR(child->Position().x, childAt.x + 1.0f * kStep, 1e-4f);
  EXPECT_NEAR(child->Position().z, 10.0f, 1e-4f);
}

// Three bodies nested in one another, the deepest in the world's first record and
// the two above it far behind, past many other colliders (and more join between
// steps): each is read back after the ones above it, so each ends where the
// simulation left it, step after step.
TEST_F(PhysicsTransformSync, NestedBodiesFarApartInTheRecordsEachEndWhereTheSimulationLeftThem) {
  Physics().World().SetGravity(Vec3(0.0f));
  const auto fillers = [this](int count, float z) {
    for (int i = 0; i < count; ++i) BoxAt("filler", Vec3(static_cast<float>(i) * 3.0f, 0, z));
  };
  auto [low, lowBody] = SphereBodyAt("low", Vec3(0, 0, 10));
  fillers(70, -100.0f);
  auto [top, topBody] = SphereBodyAt("top", Vec3(0, 0, 0));
  auto [middle, middleBody] = SphereBodyAt("middle", Vec3(0, 0, 20));
  middle->SetParent(top, true);
  low->SetParent(middle, true);
  app.Frames(1, kStep);
  lowBody->SetVelocity(Vec3(1, 0, 0));
  middleBody->SetVelocity(Vec3(0, 1, 0));
  topBody->MovePosition(Vec3(-5, 0, 0));
  app.Frames(1, kStep);
  EXPECT_NEAR(top->Position().x, -5.0f, 1e-4f);
  EXPECT_NEAR(middle->Position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(middle->Position().y, 1.0f * kStep, 1e-4f);
  EXPECT_NEAR(low->Position().x, 1.0f * kStep, 1e-4f);
  EXPECT_NEAR(low->Position().y, 0.0f, 1e-4f);
  EXPECT_NEAR(low->Position().z, 10.0f, 1e-4f);
  fillers(70, -200.0f);
  for (int step = 2; step <= 4; ++step) {
    topBody->MovePosition(Vec3(-5.0f - static_cast<float>(step), 0, 0));
    app.Frames(1, kStep);
    SCOPED_TRACE(step);
    EXPECT_NEAR(top->Position().x, -5.0f - static_cast<float>(step), 1e-4f);
    EXPECT_NEAR(middle->Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(middle->Position().y, static_cast<float>(step) * kStep, 1e-4f);
    EXPECT_NEAR(low->Position().x, static_cast<float>(step) * kStep, 1e-4f);
    EXPECT_NEAR(low->Position().y, 0.0f, 1e-4f);
  }
}

// A body that asks for a sweep and is destroyed before the step is passed over;
// a body that asks at step after step sweeps each time.
TEST_F(PhysicsTransformSync, SweepOfABodyDestroyedBeforeTheStepIsDroppedAndOthersGoOn) {
  Physics().World().SetGravity(Vec3(0.0f));
  auto [gone, goneBody] = SphereBodyAt("gone", Vec3(0, 0, 10));
  auto [kept, keptBody] = SphereBodyAt("kept", Vec3(0, 0, -10));
  app.Frames(1, kStep);
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    if (step == 2) {
      goneBody->MovePosition(Vec3(5, 0, 10));
      app.Scene().DestroyImmediate(gone);
    }
    keptBody->MovePosition(Vec3(static_cast<float>(step), 0, -10));
    app.Frames(1, kStep);
    EXPECT_NEAR(kept->Position().x, static_cast<float>(step), 1e-4f);
  }
  EXPECT_EQ(Physics().ColliderCount(), 1u);
}

// A body the step did not move (awake, but still to the last bit) under a body the
// step moved: the move above must not carry its object along, now or at later steps.
TEST_F(PhysicsTransformSync, StillBodyUnderAMovedBodyStaysWhereTheSimulationLeftIt) {
  Physics().World().SetGravity(Vec3(0.0f));
  GameObject* parent = app.Scene().CreateObject("parent");
  parent->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  auto* parentBody = parent->AddComponent<engine::Rigidbody>();
  GameObject* child = app.Scene().CreateObject("child", parent);
  child->SetLocalPosition(Vec3(0, 0, 10));
  child->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  auto* childBody = child->AddComponent<engine::Rigidbody>();
  app.Frames(1, kStep);
  parentBody->MovePosition(Vec3(-5, 0, 0));
  app.Frames(1, kStep);
  EXPECT_NEAR(parent->Position().x, -5.0f, 1e-4f);
  EXPECT_NEAR(child->Position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(child->Position().z, 10.0f, 1e-4f);
  app.Frames(2, kStep);
  EXPECT_NEAR(child->Position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(childBody->Velocity().x, 0.0f, 1e-6f);
}

// A scale set at run time, on the collider's object or on a parent above it,
// reaches the world's shape at the next step (the box is 1 m, 10 m down +z).
struct ScaleCase {
  const char* name;
  bool onParent;
  Vec3 scale;
  float hitDistance;
};

class PhysicsScaleSync : public PhysicsTransformSync, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(PhysicsScaleSync, WorldShapeFollowsTheObjectsScale) {
  GameObject* parent = app.Scene().CreateObject("parent");
  GameObject* box = BoxAt("box", Vec3(0, 0, 10), parent);
  app.Frames(1, kStep);
  ASSERT_NEAR(HitDistance(), 9.5f, 1e-3f);
  (GetParam().onParent ? parent : box)->SetLocalScale(GetParam().scale);
  app.Frames(1, kStep);
  EXPECT_NEAR(HitDistance(), GetParam().hitDistance, 1e-3f);
  (GetParam().onParent ? parent : box)->SetLocalScale(Vec3(1.0f));
  app.Frames(1, kStep);
  EXPECT_NEAR(HitDistance(), 9.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsScaleSync,
                         ::testing::Values(ScaleCase{"ObjectLongerAlongZ", false, Vec3(1, 1, 4), 8.0f},
                                           ScaleCase{"ObjectThinner", false, Vec3(1, 1, 0.5f), 9.75f},
                                           // The parent at the origin also carries the box out to z = 20.
                                           ScaleCase{"ParentTwiceAsLarge", true, Vec3(2.0f), 19.0f}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(PhysicsTransformSync, ScaledWallKeepsItsContactAndAWallScaledToNothingLeaves) {
  struct Counter final : engine::Component {
    int stays = 0;
    int exits = 0;
    void OnCollisionStay(const engine::Collision&) override { ++stays; }
    void OnCollisionExit(const engine::Collision&) override { ++exits; }
  };
  GameObject* wall = BoxAt("wall", Vec3(0, 0, 10));
  GameObject* visitor = BoxAt("visitor", Vec3(0, 0, 10));
  visitor->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  auto* counter = visitor->AddComponent<Counter>();
  app.Frames(2, kStep);
  ASSERT_GT(counter->stays, 0);
  // Shrinking step by step, as a tween does, the wall stays in touch.
  for (float s = 0.95f; s > 0.5f; s -= 0.05f) {
    wall->SetLocalScale(Vec3(s));
    const int staysBefore = counter->stays;
    app.Frames(1, kStep);
    EXPECT_EQ(counter->stays, staysBefore + 1) << "at scale " << s;
  }
  EXPECT_EQ(counter->exits, 0);
  // Scaled to nothing it has no volume: it leaves the world, telling the visitor.
  wall->SetLocalScale(Vec3(0.0f));
  app.Frames(1, kStep);
  EXPECT_EQ(counter->exits, 1);
  EXPECT_EQ(Physics().ColliderCount(), 1u);
}

}  // namespace
