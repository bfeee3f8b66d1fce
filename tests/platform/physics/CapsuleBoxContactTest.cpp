#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/CapsuleBoxContact.h"
#include "platform/physics/PhysicsTestScene.h"

// The closed-form sphere/box and capsule/box contacts stand in for Bullet's general
// convex search: on every case both must agree on touching or not, and on the normal
// and the distance.
namespace engine {
namespace {

enum class Round { Sphere, Capsule };

struct Case {
  std::string name;
  Round round;
  btScalar radius;
  btScalar height;  // of a capsule's straight part
  btTransform roundPlaced;
  btVector3 boxHalf;
  btTransform boxPlaced;
  // How near Bullet's contact point ours must be: within a millimetre where the nearest
  // points are unique; within 5 where the cores overlap and Bullet's point comes from its
  // iterative penetration search (which moves it by some millimetres when the pair is
  // taken the other way round); 0 where they form a stretch (any of it will do).
  btScalar pointTolerance;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

struct Found {
  btVector3 normal;  // on the box, towards the round shape
  btVector3 onBox;
  btVector3 onRound;
  btScalar distance;
};

btTransform Placed(btVector3 origin, btQuaternion rotation = btQuaternion::getIdentity()) {
  return btTransform(rotation, origin);
}

btQuaternion Turn(btVector3 axis, btScalar degrees) { return btQuaternion(axis.normalized(), btRadians(degrees)); }

// One collision pass over the two shapes, with Bullet's algorithms or with ours; the
// round shape is the first or the second body of the pair.
std::optional<Found> Collide(const Case& c, bool ours, bool roundFirst) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  if (ours) UseCapsuleBoxContacts(dispatcher);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &configuration);

  std::unique_ptr<btConvexShape> roundShape;
  if (c.round == Round::Sphere) {
    roundShape = std::make_unique<btSphereShape>(c.radius);
  } else {
    roundShape = std::make_unique<btCapsuleShape>(c.radius, c.height);
  }
  btBoxShape boxShape(c.boxHalf);
  btCollisionObject roundObject;
  roundObject.setCollisionShape(roundShape.get());
  roundObject.setWorldTransform(c.roundPlaced);
  btCollisionObject boxObject;
  boxObject.setCollisionShape(&boxShape);
  boxObject.setWorldTransform(c.boxPlaced);
  // Bullet orders a pair by the order its bodies came into the world.
  world.addCollisionObject(roundFirst ? &roundObject : &boxObject);
  world.addCollisionObject(roundFirst ? &boxObject : &roundObject);
  world.performDiscreteCollisionDetection();

  std::optional<Found> found;
  EXPECT_LE(dispatcher.getNumManifolds(), 1);
  if (dispatcher.getNumManifolds() == 1) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(0);
    EXPECT_LE(manifold.getNumContacts(), 1);
    if (manifold.getNumContacts() == 1) {
      const btManifoldPoint& point = manifold.getContactPoint(0);
      const bool roundIsBody0 = manifold.getBody0() == &roundObject;
      EXPECT_EQ(roundIsBody0, roundFirst);
      found = Found{roundIsBody0 ? point.m_normalWorldOnB : -point.m_normalWorldOnB,
                    roundIsBody0 ? point.getPositionWorldOnB() : point.getPositionWorldOnA(),
                    roundIsBody0 ? point.getPositionWorldOnA() : point.getPositionWorldOnB(), point.getDistance()};
    }
  }
  world.removeCollisionObject(&roundObject);
  world.removeCollisionObject(&boxObject);
  return found;
}

// How far a point lies outside (above 0) or inside the box's surface, whose edges and
// corners Bullet rounds off by its margin.
btScalar BoxSurfaceGap(const Case& c, const btVector3& world) {
  const btBoxShape box(c.boxHalf);
  const btVector3 core = box.getHalfExtentsWithoutMargin();
  const btVector3 p = c.boxPlaced.invXform(world);
  const btVector3 beyond = p.absolute() - core;  // per axis, above 0 outside the core's faces
  btVector3 outside = beyond;
  outside.setMax(btVector3(0, 0, 0));
  const btScalar inside = btMin(btMax(btMax(beyond.x(), beyond.y()), beyond.z()), btScalar(0));
  return outside.length() + inside - box.getMargin();
}

// How far a point lies from the round shape's surface.
btScalar RoundSurfaceGap(const Case& c, const btVector3& world) {
  const btVector3 p = c.roundPlaced.invXform(world);
  const btScalar half = c.round == Round::Capsule ? btScalar(0.5) * c.height : btScalar(0);
  const btVector3 onAxis(0, btClamped(p.y(), -half, half), 0);
  return (p - onAxis).length() - c.radius;
}

class CapsuleBoxContactTest : public ::testing::TestWithParam<Case> {};

TEST_P(CapsuleBoxContactTest, AgreesWithBulletsConvexSearch) {
  const Case& c = GetParam();
  for (const bool roundFirst : {true, false}) {
    SCOPED_TRACE(roundFirst ? "round shape first" : "box first");
    const std::optional<Found> bullet = Collide(c, false, roundFirst);
    const std::optional<Found> ours = Collide(c, true, roundFirst);
    ASSERT_EQ(bullet.has_value(), ours.has_value());
    if (!ours) continue;
    EXPECT_NEAR(ours->distance, bullet->distance, 1e-3);
    EXPECT_GT(ours->normal.dot(bullet->normal), 0.9999) << "ours " << ours->normal.x() << " " << ours->normal.y()
                                                        << " " << ours->normal.z() << ", Bullet's "
                                                        << bullet->normal.x() << " " << bullet->normal.y() << " "
                                                        << bullet->normal.z();
    EXPECT_NEAR(ours->normal.length(), 1, 1e-5);
    // Our points lie on both surfaces, the distance apart along the normal.
    EXPECT_NEAR(BoxSurfaceGap(c, ours->onBox), 0, 1e-4);
    EXPECT_NEAR(RoundSurfaceGap(c, ours->onRound), 0, 1e-4);
    EXPECT_NEAR((ours->onRound - ours->onBox - ours->normal * ours->distance).length(), 0, 1e-4);
    if (c.pointTolerance > 0) {
      EXPECT_LT((ours->onBox - bullet->onBox).length(), c.pointTolerance);
    }
  }
}

constexpr btScalar kExact = btScalar(1e-3);
constexpr btScalar kDeep = btScalar(5e-3);
constexpr btScalar kStretch = 0;
const btVector3 kGround(20, btScalar(0.5), 20);
const btTransform kGroundPlaced = Placed(btVector3(0, btScalar(-0.5), 0));
const btVector3 kCrate(1, 1, 1);
const btTransform kCratePlaced = Placed(btVector3(0, 0, 0));
const btTransform kCrateTurned = Placed(btVector3(btScalar(0.3), 0, btScalar(-0.2)),
                                        Turn(btVector3(0, 1, 0), 40) * Turn(btVector3(1, 0, 0), 25));
const btVector3 kY(0, 1, 0);
const btVector3 kX(1, 0, 0);
const btVector3 kZ(0, 0, 1);

INSTANTIATE_TEST_SUITE_P(
    Shapes, CapsuleBoxContactTest,
    ::testing::Values(
        Case{"SphereRestingOnGround", Round::Sphere, 0.5f, 0.0f, Placed(btVector3(1, btScalar(0.497), 2)), kGround,
             kGroundPlaced, kExact},
        Case{"SphereJustAboveGround", Round::Sphere, 0.5f, 0.0f, Placed(btVector3(1, btScalar(0.5015), 2)), kGround,
             kGroundPlaced, kExact},
        Case{"SphereWellAboveGround", Round::Sphere, 0.5f, 0.0f, Placed(btVector3(1, btScalar(0.6), 2)), kGround,
             kGroundPlaced, kExact},
        Case{"SphereSunkIntoGround", Round::Sphere, 0.5f, 0.0f, Placed(btVector3(1, btScalar(0.3), 2)), kGround,
             kGroundPlaced, kExact},
        Case{"SphereCentreInsideGround", Round::Sphere, 0.5f, 0.0f, Placed(btVector3(1, btScalar(-0.2), 2)), kGround,
             kGroundPlaced, kDeep},
        Case{"SphereOnCrateEdge", Round::Sphere, 0.4f, 0.0f, Placed(btVector3(btScalar(1.25), btScalar(1.25), 0)),
             kCrate, kCratePlaced, kExact},
        Case{"SphereOnCrateCorner", Round::Sphere, 0.4f, 0.0f,
             Placed(btVector3(btScalar(1.2), btScalar(1.2), btScalar(-1.2))), kCrate, kCratePlaced, kExact},
        Case{"SphereAgainstTurnedCrate", Round::Sphere, 0.5f, 0.0f, Placed(btVector3(btScalar(1.1), btScalar(0.9), 1)),
             kCrate, kCrateTurned, kExact},
        Case{"SphereDeepInTurnedCrate", Round::Sphere, 0.5f, 0.0f, Placed(btVector3(btScalar(0.9), btScalar(0.2), 0)),
             kCrate, kCrateTurned, kDeep},
        Case{"CapsuleStandingOnGround", Round::Capsule, 0.3f, 1.0f, Placed(btVector3(-2, btScalar(0.795), 3)), kGround,
             kGroundPlaced, kExact},
        Case{"CapsuleHoveringAboveGround", Round::Capsule, 0.3f, 1.0f, Placed(btVector3(-2, btScalar(0.9), 3)), kGround,
             kGroundPlaced, kExact},
        Case{"CapsuleLeaningOnGround", Round::Capsule, 0.3f, 1.0f,
             Placed(btVector3(0, btScalar(0.72), 0), Turn(kZ, 30)), kGround, kGroundPlaced, kExact},
        Case{"CapsuleLyingOnGround", Round::Capsule, 0.3f, 1.0f, Placed(btVector3(0, btScalar(0.296), 0), Turn(kX, 90)),
             kGround, kGroundPlaced, kStretch},
        Case{"CapsuleStandingAgainstCrateSide", Round::Capsule, 0.3f, 1.0f,
             Placed(btVector3(btScalar(1.298), btScalar(0.2), btScalar(0.1))), kCrate, kCratePlaced, kStretch},
        Case{"CapsuleAcrossCrateTopEdge", Round::Capsule, 0.3f, 1.2f,
             Placed(btVector3(btScalar(1.2), btScalar(1.2), btScalar(0.2)), Turn(kX, 90) * Turn(kZ, 20)), kCrate,
             kCratePlaced, kExact},
        Case{"CapsuleSunkThroughCrateFace", Round::Capsule, 0.3f, 1.0f,
             Placed(btVector3(btScalar(0.2), btScalar(1.3), btScalar(0.1)), Turn(kZ, 35)), kCrate, kCratePlaced,
             kDeep},
        Case{"CapsuleSunkAcrossCrateEdge", Round::Capsule, 0.3f, 2.0f,
             Placed(btVector3(btScalar(0.95), btScalar(0.1), btScalar(0.95)), Turn(kY, -45) * Turn(kX, 90)), kCrate,
             kCratePlaced, kDeep},
        Case{"CapsuleNearTurnedCrate", Round::Capsule, 0.25f, 0.8f,
             Placed(btVector3(btScalar(1.4), btScalar(0.5), btScalar(0.3)), Turn(kZ, 15)), kCrate, kCrateTurned,
             kExact},
        Case{"CapsuleFarFromCrate", Round::Capsule, 0.3f, 1.0f, Placed(btVector3(4, 0, 0)), kCrate, kCratePlaced,
             kExact},
        Case{"CapsuleWithoutStraightPart", Round::Capsule, 0.4f, 0.0f, Placed(btVector3(0, btScalar(1.39), 0)), kCrate,
             kCratePlaced, kExact}),
    [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

// In a world: a ball or capsule dropped on the ground comes to rest on it, touching it
// from the first touch on.
struct DropCase {
  std::string name;
  ColliderShape shape;
  glm::quat rotation;
  float restingHeight;  // of the collider's origin
};

void PrintTo(const DropCase& drop, std::ostream* out) { *out << drop.name; }

class CapsuleBoxDropTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(CapsuleBoxDropTest, ComesToRestOnTheGround) {
  const DropCase& drop = GetParam();
  PhysicsWorld world;
  const ColliderId ground = world.AddCollider(physics_test::Ground(1));
  ColliderDesc desc;
  desc.shape = drop.shape;
  desc.motion = MotionType::Dynamic;
  desc.position = glm::vec3(1.0f, drop.restingHeight + 0.5f, -2.0f);
  desc.rotation = drop.rotation;
  desc.userData = 2;
  const ColliderId body = world.AddCollider(desc);

  bool touched = false;
  for (int i = 0; i < 180; ++i) {
    world.Step(physics_test::kStep);
    const std::vector<ContactEvent> events = physics_test::EventsOf(world, body);
    if (!touched && events.empty()) continue;
    ASSERT_EQ(events.size(), 1u) << "step " << i;
    EXPECT_EQ(events[0].type, touched ? ContactEventType::CollisionStay : ContactEventType::CollisionEnter);
    EXPECT_EQ(events[0].a, ground);
    EXPECT_NEAR(events[0].normal.y, -1.0f, 1e-3f);  // on the body, towards the ground
    touched = true;
  }
  EXPECT_TRUE(touched);
  const std::optional<ColliderTransform> rest = world.GetTransform(body);
  ASSERT_TRUE(rest.has_value());
  EXPECT_NEAR(rest->position.y, drop.restingHeight, 0.02f);
  EXPECT_NEAR(rest->position.x, 1.0f, 0.02f);
  EXPECT_NEAR(rest->position.z, -2.0f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CapsuleBoxDropTest,
    ::testing::Values(
        DropCase{"Ball", ColliderShape::Sphere(0.4f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0.4f},
        DropCase{"StandingCapsule", ColliderShape::Capsule(0.3f, 1.8f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0.9f},
        DropCase{"LyingCapsule", ColliderShape::Capsule(0.3f, 1.8f),
                 glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)), 0.3f}),
    [](const ::testing::TestParamInfo<DropCase>& param) { return param.param.name; });

}  // namespace
}  // namespace engine
