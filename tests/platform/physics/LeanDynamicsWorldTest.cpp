/*
 * Steps twin scenes side by side, one in LeanDynamicsWorld and one in btDiscreteDynamicsWorld, and
 * compares the bodies after each step. A scene owns its world, shapes and bodies and hides which
 * world it uses, so a test must make the same additions, moves, wake-ups and removals in both
 * before stepping both. Bodies are addressed by the order in which they were added, so an Add put
 * in the middle shifts the indices used later. Two worlds in which nothing happens would also
 * agree, so the tests also check that the sleeping, pushing or turning they are about took place.
 * The still-kinematic test turns on a rule that only the lean world has, and there the two are
 * expected to differ in when bodies sleep.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/LeanDynamicsWorld.h"

// The lean world leaves out work whose results are never used; these tests step it
// beside Bullet's own world and ask for the same bodies, bit for bit.
namespace engine {
namespace {

// Sixty steps make a second, so Bullet's two-second wait before sleep is about 120 steps.
constexpr btScalar kStep = btScalar(1) / btScalar(60);

// One world and the bodies in it, built the same way whatever the world's type.
struct Scene {
  // Member order matters: the dispatcher and the world keep pointers to what is declared above
  // them, and destruction runs in reverse, so bodies go before their shapes and the world before
  // its solver, broadphase and dispatcher.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit Scene(bool lean) {
    if (lean) {
      world = std::make_unique<LeanDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
    } else {
      world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
    }
    // Set before any body is added, because addRigidBody hands the world's current gravity to each
    // dynamic body that has not opted out.
    world->setGravity(btVector3(0, btScalar(-9.81), 0));
  }

  ~Scene() {
    // The world holds plain pointers and its destructor still visits the objects left in it, while
    // the bodies are freed before the world, so they have to be taken out here.
    for (auto& body : bodies) world->removeRigidBody(body.get());
  }

  // A static body for a mass of zero, kinematic when asked.
  btRigidBody& Add(btCollisionShape* shape, btScalar mass, const btVector3& position, bool kinematic = false) {
    // The scene takes ownership, so every call needs a freshly allocated shape; passing one
    // pointer twice would delete it twice.
    shapes.emplace_back(shape);
    btVector3 inertia(0, 0, 0);
    // Inertia is worked out only for a positive mass; zero mass with zero inertia is what makes
    // Bullet mark the body static.
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    // There is no motion state, so a kinematic body is moved with setWorldTransform, and Bullet
    // gets its velocity from the difference between that pose and the interpolation pose.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setIdentity();
    info.m_startWorldTransform.setOrigin(position);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    // The flags must change before addRigidBody, which reads them to choose the collision group
    // and to decide whether the body joins the world's list of non-static bodies.
    if (kinematic) {
      bodies.back()->setCollisionFlags((bodies.back()->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                       btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    world->addRigidBody(bodies.back().get());
    // The reference outlives later calls: when the vector grows it moves the owning pointers, not
    // the bodies.
    return *bodies.back();
  }
};

struct SceneCase {
  const char* name;
  bool continuous;  // one body with a motion threshold: Bullet's predictive contacts
};

class LeanWorldTest : public ::testing::TestWithParam<SceneCase> {};

// A ground; a box dropped spinning (turning bodies keep their gyroscopic term); a
// sphere that falls asleep and is pushed awake by a kinematic box; a damped box; a
// capsule floating without gravity or spin; a small fast sphere.
void Build(Scene& scene, bool continuous) {
  // Half a unit high and centred at -0.5, so the top face lies at y = 0 and the other heights can
  // be read from there.
  scene.Add(new btBoxShape(btVector3(20, btScalar(0.5), 20)), 0, btVector3(0, btScalar(-0.5), 0));
  btRigidBody& spinner = scene.Add(new btBoxShape(btVector3(btScalar(0.4), btScalar(0.2), btScalar(0.7))), 2, btVector3(0, 3, 0));
  spinner.setAngularVelocity(btVector3(3, 7, btScalar(-2)));
  scene.Add(new btSphereShape(btScalar(0.5)), 1, btVector3(4, btScalar(0.5), 0));
  // Body 3. Its right face is at x = 3.0 and the sphere's left side at 3.5, so the sphere can fall
  // asleep untouched before the box starts to slide.
  scene.Add(new btBoxShape(btVector3(btScalar(0.5), btScalar(0.5), btScalar(0.5))), 0, btVector3(btScalar(2.5), btScalar(0.5), 0), true);
  btRigidBody& damped = scene.Add(new btBoxShape(btVector3(btScalar(0.5), btScalar(0.5), btScalar(0.5))), 1, btVector3(-4, 2, 0));
  damped.setDamping(btScalar(0.3), btScalar(0.2));
  damped.setLinearVelocity(btVector3(2, 0, 1));
  damped.setAngularVelocity(btVector3(0, 4, 0));
  btRigidBody& floater = scene.Add(new btCapsuleShape(btScalar(0.3), 1), 1, btVector3(-8, 2, 0));
  // The flag only keeps the world from setting gravity later; addRigidBody has already given the
  // body the world's gravity, so that is zeroed as well.
  floater.setFlags(floater.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  floater.setGravity(btVector3(0, 0, 0));
  floater.setLinearVelocity(btVector3(0, 0, btScalar(0.5)));
  btRigidBody& bullet = scene.Add(new btSphereShape(btScalar(0.05)), btScalar(0.1), btVector3(8, 1, 0));
  // At 40 units a second it covers about 0.67 in a step, many times its radius of 0.05.
  bullet.setLinearVelocity(btVector3(0, -40, 0));
  // Bullet's motion threshold is zero by default, which turns continuous handling off; 0.05 is far
  // below the 0.67 travelled in a step, so the fast sphere does take that path.
  if (continuous) {
    bullet.setCcdMotionThreshold(btScalar(0.05));
    bullet.setCcdSweptSphereRadius(btScalar(0.04));
  }
}

// Compares exactly, with no tolerance, though 0 and -0 count as equal here, unlike in SameBits. A
// mismatch does not end the test by itself; the caller has to look for failures.
void ExpectSameVector(const btVector3& lean, const btVector3& bullet, const std::string& what) {
  for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(lean[axis], bullet[axis]) << what << " axis " << axis;
}

TEST_P(LeanWorldTest, StepsEveryBodyExactlyAsBulletsOwnWorld) {
  Scene lean(true);
  Scene bullet(false);
  Build(lean, GetParam().continuous);
  Build(bullet, GetParam().continuous);
  bool sphereSlept = false;
  // The first 250 steps, over four seconds, let the sphere come to rest and sleep; the other 150
  // push it.
  for (int step = 0; step < 400; ++step) {
    if (step >= 250) {
      // The kinematic box slides into the sphere, which has long been asleep.
      for (Scene* scene : {&lean, &bullet}) {
        btTransform transform = scene->bodies[3]->getWorldTransform();
        transform.getOrigin() += btVector3(btScalar(0.02), 0, 0);
        scene->bodies[3]->setWorldTransform(transform);
        // The force argument is needed: without it Bullet ignores activate on a kinematic body,
        // and a sleeping kinematic body is skipped when velocities are saved, so the slide would
        // carry no speed.
        scene->bodies[3]->activate(true);
      }
    }
    // With zero substeps Bullet advances by exactly the time given, with no leftover time and no
    // interpolated poses, so each call is one whole step in both worlds.
    lean.world->stepSimulation(kStep, 0);
    bullet.world->stepSimulation(kStep, 0);
    // Looking at one world is enough, as the activation states are asserted equal below in the
    // same step.
    sphereSlept = sphereSlept || bullet.bodies[2]->getActivationState() == ISLAND_SLEEPING;
    for (size_t i = 0; i < lean.bodies.size(); ++i) {
      const std::string what = "body " + std::to_string(i) + " at step " + std::to_string(step);
      const btRigidBody& a = *lean.bodies[i];
      const btRigidBody& b = *bullet.bodies[i];
      ASSERT_EQ(a.getActivationState(), b.getActivationState()) << what;
      for (int row = 0; row < 3; ++row) ExpectSameVector(a.getWorldTransform().getBasis()[row], b.getWorldTransform().getBasis()[row], what);
      ExpectSameVector(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin(), what);
      ExpectSameVector(a.getLinearVelocity(), b.getLinearVelocity(), what);
      ExpectSameVector(a.getAngularVelocity(), b.getAngularVelocity(), what);
      // Stops at the first body that differs; once two simulations part, every later step would
      // add failures that only hide the first.
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_TRUE(sphereSlept) << "the scene should let the sphere fall asleep before it is pushed";
  // The box moves 150 times 0.02, or 3.0 in all, which takes its right face from 3.0 to 6.0, well
  // past the sphere's first centre at x = 4.
  EXPECT_GT(lean.bodies[2]->getWorldTransform().getOrigin().x(), btScalar(4.5)) << "the pushed sphere moved";
}

// Stricter than ==: it tells 0 from -0 and accepts equal NaNs. For Bullet's vectors and transforms
// it also covers the unused fourth components. Use it only for types without padding, whose bytes
// would be arbitrary.
template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

btTransform Pose(const btVector3& axis, btScalar angle, const btVector3& origin) {
  return btTransform(btQuaternion(axis.normalized(), angle), origin);
}

// Kinematic bodies standing still in odd facings, sliding without turning, turning,
// and moved about in the world's list by a removal and a return: every saved move
// (velocities, interpolation velocities and place) is Bullet's own, bit for bit.
TEST(LeanWorldKinematicSaves, StandingSlidingAndTurningBodiesSaveTheMovesOfBulletsOwnWorld) {
  Scene lean(true);
  Scene bullet(false);
  const btVector3 tilted(btScalar(0.3), 1, btScalar(-0.2));
  for (Scene* scene : {&lean, &bullet}) {
    scene->Add(new btBoxShape(btVector3(20, btScalar(0.5), 20)), 0, btVector3(0, btScalar(-0.5), 0));
    // The facings are 0.7, 2.0 and 3.3 radians about the tilted axis, for bodies 1 to 3 at x = 0,
    // 3 and 6.
    for (int k = 0; k < 3; ++k) {
      btRigidBody& body = scene->Add(new btCapsuleShape(btScalar(0.3), 1), 0, btVector3(btScalar(3 * k), 1, 0), true);
      body.setWorldTransform(Pose(tilted, btScalar(0.7) + btScalar(1.3) * btScalar(k), btVector3(btScalar(3 * k), 1, 0)));
      // Starts the interpolation pose at the new facing; otherwise the first step would take the
      // jump from the constructed, unrotated pose for a fast turn.
      body.setInterpolationWorldTransform(body.getWorldTransform());
    }
    scene->Add(new btSphereShape(btScalar(0.5)), 1, btVector3(btScalar(1.4), btScalar(0.5), 0));
  }
  btScalar fastestTurn = 0;
  for (int step = 0; step < 300; ++step) {
    for (Scene* scene : {&lean, &bullet}) {
      btRigidBody& slider = *scene->bodies[1];
      btRigidBody& turner = *scene->bodies[2];
      btTransform slid = slider.getWorldTransform();
      // Fifty slides of 0.013 carry the body 0.65 along x and -0.35 along z with its rotation
      // untouched.
      if (step >= 50 && step < 100) slid.getOrigin() += btVector3(btScalar(0.013), 0, btScalar(-0.007));
      slider.setWorldTransform(slid);
      if (step >= 100 && step < 150) {
        // At step 100 the angle is 2.0, the facing body 2 already has, so the turn starts without
        // a jump and then goes on by 0.05 radians a step, or 3 radians a second.
        turner.setWorldTransform(Pose(tilted, btScalar(2.0) + btScalar(0.05) * btScalar(step - 100), btVector3(3, 1, 0)));
      }
      if (step == 200) scene->world->removeRigidBody(&slider);  // the others change places in the world's list
      if (step == 230) {
        // Comes back somewhere else in a new facing; setting both poses keeps the jump from being
        // saved as a velocity.
        slider.setWorldTransform(Pose(btVector3(1, 0, 1), btScalar(-2.2), btVector3(-2, 1, 1)));
        slider.setInterpolationWorldTransform(slider.getWorldTransform());
        scene->world->addRigidBody(&slider);
      }
      // Forced awake on every step, since Bullet would put the still ones to sleep after two
      // seconds and no longer save their moves, leaving nothing to compare.
      for (int k = 1; k <= 3; ++k) scene->bodies[static_cast<size_t>(k)]->activate(true);
    }
    lean.world->stepSimulation(kStep, 0);
    bullet.world->stepSimulation(kStep, 0);
    // Starts after the ground, which is static and has no moves to save.
    for (size_t i = 1; i < lean.bodies.size(); ++i) {
      const std::string what = "body " + std::to_string(i) + " at step " + std::to_string(step);
      const btRigidBody& a = *lean.bodies[i];
      const btRigidBody& b = *bullet.bodies[i];
      ASSERT_TRUE(SameBits(a.getLinearVelocity(), b.getLinearVelocity())) << what;
      ASSERT_TRUE(SameBits(a.getAngularVelocity(), b.getAngularVelocity())) << what;
      ASSERT_TRUE(SameBits(a.getInterpolationLinearVelocity(), b.getInterpolationLinearVelocity())) << what;
      ASSERT_TRUE(SameBits(a.getInterpolationAngularVelocity(), b.getInterpolationAngularVelocity())) << what;
      ASSERT_TRUE(SameBits(a.getInterpolationWorldTransform(), b.getInterpolationWorldTransform())) << what;
      ASSERT_TRUE(SameBits(a.getWorldTransform(), b.getWorldTransform())) << what;
    }
    fastestTurn = std::max(fastestTurn, lean.bodies[2]->getAngularVelocity().length());
  }
  // The turn of 0.05 radians in a sixtieth of a second gives about 3, so a limit of 2 leaves room
  // for rounding yet fails if the turn was never saved.
  EXPECT_GT(fastestTurn, btScalar(2)) << "the turner turned";
  EXPECT_NE(lean.bodies[4]->getWorldTransform().getOrigin().x(), btScalar(1.4)) << "the sphere was pushed";
}

// With still kinematic bodies put to sleep: a kinematic box that is not moved sleeps
// after its first whole step (Bullet's own world keeps it awake for two seconds), a move
// or a teleport keeps it awake for the step, and a crate riding on it falls asleep on
// its own time instead of being kept awake by the box.
TEST(LeanWorldStillKinematicBodies, SleepAfterAWholeStepWithoutAMoveAndWakeWhenMoved) {
  Scene lean(true);
  Scene bullet(false);
  // The cast holds because Scene(true) builds a LeanDynamicsWorld. The other scene keeps Bullet's
  // own rule and serves as the reference.
  static_cast<LeanDynamicsWorld&>(*lean.world).SetStillKinematicBodiesSleep(true);
  for (Scene* scene : {&lean, &bullet}) {
    scene->Add(new btBoxShape(btVector3(20, btScalar(0.5), 20)), 0, btVector3(0, btScalar(-0.5), 0));
    scene->Add(new btBoxShape(btVector3(btScalar(0.5), btScalar(0.5), btScalar(0.5))), 0, btVector3(0, btScalar(0.5), 0), true);
    // The crate's near face is at x = 0.8 and the box's at 0.5, so the crate is left alone until
    // the box has moved 0.3.
    scene->Add(new btBoxShape(btVector3(btScalar(0.4), btScalar(0.4), btScalar(0.4))), 1, btVector3(btScalar(1.2), btScalar(0.4), 0));
    // The rider's underside is at y = 1.0, exactly the top of the kinematic box.
    scene->Add(new btBoxShape(btVector3(btScalar(0.3), btScalar(0.3), btScalar(0.3))), 1, btVector3(0, btScalar(1.3), 0));
  }
  auto step = [&] {
    lean.world->stepSimulation(kStep, 0);
    bullet.world->stepSimulation(kStep, 0);
  };
  // Without teleport the step sees a pose change and saves a velocity, 0.02 a step being 1.2 a
  // second. With teleport the interpolation pose moves along, so the saved velocity is zero
  // although the box has changed place.
  auto move = [](Scene& scene, const btVector3& by, bool teleport) {
    btRigidBody& box = *scene.bodies[1];
    btTransform transform = box.getWorldTransform();
    transform.getOrigin() += by;
    box.setWorldTransform(transform);
    if (teleport) box.setInterpolationWorldTransform(transform);
    box.activate(true);
  };
  const btRigidBody& leanBox = *lean.bodies[1];
  const btRigidBody& leanCrate = *lean.bodies[2];
  const btRigidBody& leanRider = *lean.bodies[3];
  step();
  EXPECT_EQ(leanBox.getActivationState(), ACTIVE_TAG) << "woken when added: awake through its first step";
  step();
  EXPECT_EQ(leanBox.getActivationState(), ISLAND_SLEEPING) << "a whole step without a move";
  EXPECT_EQ(bullet.bodies[1]->getActivationState(), ACTIVE_TAG) << "Bullet's own rule waits two seconds";

  for (int i = 0; i < 30; ++i) {
    for (Scene* scene : {&lean, &bullet}) move(*scene, btVector3(btScalar(0.02), 0, 0), false);
    step();
    ASSERT_EQ(leanBox.getActivationState(), ACTIVE_TAG) << "moved at step " << i;
  }
  for (int i = 0; i < 5; ++i) {
    for (Scene* scene : {&lean, &bullet}) move(*scene, btVector3(0, 0, btScalar(0.01)), true);
    step();
    ASSERT_EQ(leanBox.getActivationState(), ACTIVE_TAG) << "teleported at step " << i;
  }
  // Thirty moves of 0.02 bring the box's face from 0.5 to 1.1, so a crate with a half width of 0.4
  // ends near x = 1.5, up from 1.2.
  EXPECT_GT(leanCrate.getWorldTransform().getOrigin().x(), btScalar(1.4)) << "the box pushed the crate";
  EXPECT_EQ(leanCrate.getWorldTransform().getOrigin().x(), bullet.bodies[2]->getWorldTransform().getOrigin().x())
      << "pushed as in Bullet's own world";

  step();
  EXPECT_EQ(leanBox.getActivationState(), ISLAND_SLEEPING) << "a teleport gives no velocity";
  lean.bodies[1]->activate(true);
  step();
  EXPECT_EQ(leanBox.getActivationState(), ACTIVE_TAG) << "woken: awake through that step";
  step();
  EXPECT_EQ(leanBox.getActivationState(), ISLAND_SLEEPING);

  // Gives the zero-based step, counted from this call, at which each world's rider is first seen
  // asleep, or -1 if that does not happen within 600 steps, ten seconds. It goes on until both
  // have slept, so the worlds stay in step.
  auto stepsUntilTheRidersSleep = [&](int& leanSlept, int& bulletSlept) {
    leanSlept = -1;
    bulletSlept = -1;
    for (int i = 0; i < 600 && (leanSlept < 0 || bulletSlept < 0); ++i) {
      step();
      if (leanSlept < 0 && leanRider.getActivationState() == ISLAND_SLEEPING) leanSlept = i;
      if (bulletSlept < 0 && bullet.bodies[3]->getActivationState() == ISLAND_SLEEPING) bulletSlept = i;
    }
  };
  int leanSlept = -1;
  int bulletSlept = -1;
  stepsUntilTheRidersSleep(leanSlept, bulletSlept);
  ASSERT_GE(leanSlept, 0) << "the rider came to rest on the box";
  ASSERT_GE(bulletSlept, 0);
  // Both boxes asleep, the riders asleep on them: something near wakes the boxes.
  ASSERT_EQ(bullet.bodies[1]->getActivationState(), ISLAND_SLEEPING);
  // Restarts both worlds from the same resting state, so the second count measures only how long a
  // woken box holds its rider up.
  for (Scene* scene : {&lean, &bullet}) scene->bodies[1]->activate(true);
  stepsUntilTheRidersSleep(leanSlept, bulletSlept);
  ASSERT_GE(leanSlept, 0);
  ASSERT_GE(bulletSlept, 0);
  // In Bullet's world an awake kinematic body keeps waking what touches it, so the rider waits out
  // the box's two seconds and then its own, roughly 240 steps in all. The margin of 60 asks for a
  // full second's difference without fixing either count.
  EXPECT_LT(leanSlept + 60, bulletSlept) << "no longer kept awake by the still box";
}

struct IslandCase {
  const char* name;
  int batchSize;       // the solver's batch of islands (Bullet's default is 128)
  bool deterministic;  // the world's deterministic pairs: another order of manifolds
};

class LeanWorldIslands : public ::testing::TestWithParam<IslandCase> {};

// Three stacks of crates (islands of several bodies), balls dropped apart (islands of
// one) that fall asleep, a floating dynamic trigger inside a stack (it joins no island),
// a kinematic box driven through a stack and back (it wakes what it touches), a crate
// taken out and put back (the world's order, hence the islands' numbers, changes) and a
// ball thrown into a sleeping stack: every body, its activation and its island number
// as in Bullet's own world, bit for bit.
TEST_P(LeanWorldIslands, PilesSleepWakeAndSolveAsInBulletsOwnWorld) {
  Scene lean(true);
  Scene bullet(false);
  for (Scene* scene : {&lean, &bullet}) {
    // Bullet gathers islands until their manifolds and constraints together exceed this number and
    // then solves them at once; at 1 each island is solved by itself. The grouping decides which
    // rows share a solver call.
    scene->world->getSolverInfo().m_minimumSolverBatchSize = GetParam().batchSize;
    scene->world->getDispatchInfo().m_deterministicOverlappingPairs = GetParam().deterministic;
    scene->Add(new btBoxShape(btVector3(30, btScalar(0.5), 30)), 0, btVector3(0, btScalar(-0.5), 0));
    for (int stack = 0; stack < 3; ++stack) {
      for (int level = 0; level < 3; ++level) {
        // Each level leans 0.05 further and starts 0.01 above the one below, with centres at y =
        // 0.5, 1.51 and 2.52, so the crates settle onto each other instead of starting in overlap.
        const btScalar x = btScalar(4 * stack) + btScalar(0.05) * btScalar(level);
        scene->Add(new btBoxShape(btVector3(btScalar(0.5), btScalar(0.5), btScalar(0.5))), 1,
                   btVector3(x, btScalar(0.5) + btScalar(1.01) * btScalar(level), btScalar(0.02) * btScalar(stack)));
      }
    }
    for (int ball = 0; ball < 4; ++ball) {
      scene->Add(new btSphereShape(btScalar(0.4)), btScalar(0.5), btVector3(btScalar(-3 - 2 * ball), btScalar(1 + ball), 5));
    }
    btRigidBody& trigger = scene->Add(new btSphereShape(btScalar(0.8)), 1, btVector3(4, btScalar(1.5), 0));
    trigger.setCollisionFlags(trigger.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    trigger.setFlags(trigger.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    trigger.setGravity(btVector3(0, 0, 0));
    scene->Add(new btBoxShape(btVector3(btScalar(0.3), btScalar(0.6), btScalar(0.3))), 0, btVector3(8, btScalar(0.6), -3), true);
    // Alone in the air, with velocities of -0 and a torque: the solver's arithmetic.
    btRigidBody& capsule = scene->Add(new btCapsuleShape(btScalar(0.3), 1), btScalar(0.7), btVector3(-12, 3, -6));
    // Only a comparison of bits can tell whether the sign of these zeros survives the solver.
    capsule.setLinearVelocity(btVector3(btScalar(-0.0), 0, btScalar(-0.0)));
    capsule.setAngularVelocity(btVector3(btScalar(-0.0), btScalar(-0.0), btScalar(-0.0)));
  }
  // Indices follow the order of the Add calls: ground 0, crates 1 to 9 from the bottom up in each
  // stack, balls 10 to 13, trigger 14, kinematic box 15, capsule 16.
  const size_t kinematic = 15;
  // The middle crate of the second stack: 1 + 3 * 1 + 1 = 5.
  const size_t taken = 5;
  const size_t thrown = 16;
  bool stackSlept = false;
  bool stackWoken = false;
  bool ballSlept = false;
  bool islandOfSeveral = false;
  for (int step = 0; step < 700; ++step) {
    for (Scene* scene : {&lean, &bullet}) {
      btRigidBody& box = *scene->bodies[kinematic];
      if (step >= 250 && step < 400) {
        btTransform transform = box.getWorldTransform();
        // Seventy-five steps of 0.05 take the box from z = -3 to 0.75, through the third stack
        // near z = 0, and seventy-five more bring it back.
        transform.getOrigin() += btVector3(0, 0, step < 325 ? btScalar(0.05) : btScalar(-0.05));
        box.setWorldTransform(transform);
        box.activate(true);
      }
      // Bullet clears applied forces at the end of stepSimulation, so the torque has to be given
      // again before each of these ten steps.
      if (step >= 10 && step < 20) scene->bodies[16]->applyTorque(btVector3(btScalar(0.3), btScalar(0.1), btScalar(-0.2)));
      // Out of the world from here until step 200, the crate stays owned by the scene and is still
      // compared, so a step that touched a removed body would show.
      if (step == 150) scene->world->removeRigidBody(scene->bodies[taken].get());
      if (step == 200) {
        btRigidBody& crate = *scene->bodies[taken];
        crate.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), btScalar(0.4)), btVector3(-6, btScalar(0.5), -2)));
        // A removed body keeps its velocities, so they are cleared to let the crate come back at
        // rest.
        crate.setLinearVelocity(btVector3(0, 0, 0));
        crate.setAngularVelocity(btVector3(0, 0, 0));
        scene->world->addRigidBody(&crate);
      }
      if (step == 500) {
        btRigidBody& ball = *scene->bodies[thrown];
        ball.setLinearVelocity(btVector3(btScalar(6), btScalar(1), btScalar(0.5)));
        ball.setAngularVelocity(btVector3(0, btScalar(3), btScalar(1)));
        ball.activate(true);
      }
    }
    lean.world->stepSimulation(kStep, 0);
    bullet.world->stepSimulation(kStep, 0);
    for (size_t i = 0; i < lean.bodies.size(); ++i) {
      const std::string what = "body " + std::to_string(i) + " at step " + std::to_string(step);
      const btRigidBody& a = *lean.bodies[i];
      const btRigidBody& b = *bullet.bodies[i];
      ASSERT_EQ(a.getActivationState(), b.getActivationState()) << what;
      ASSERT_EQ(a.getIslandTag(), b.getIslandTag()) << what;
      // The sleep clock is compared as well, so a drift shows at once and not only when one body
      // falls asleep earlier than its twin.
      ASSERT_TRUE(SameBits(a.getDeactivationTime(), b.getDeactivationTime())) << what;
      ASSERT_TRUE(SameBits(a.getWorldTransform(), b.getWorldTransform())) << what;
      ASSERT_TRUE(SameBits(a.getLinearVelocity(), b.getLinearVelocity())) << what;
      ASSERT_TRUE(SameBits(a.getAngularVelocity(), b.getAngularVelocity())) << what;
    }
    // Comes before stackSlept is updated, so the sleep must have been seen in an earlier step.
    // Bodies 7 and 8 are the lower two crates of the third stack, the one the kinematic box drives
    // through.
    if (step >= 250 && step < 400 && stackSlept && bullet.bodies[8]->isActive()) stackWoken = true;
    stackSlept = stackSlept || bullet.bodies[7]->getActivationState() == ISLAND_SLEEPING;
    ballSlept = ballSlept || bullet.bodies[10]->getActivationState() == ISLAND_SLEEPING;
    // The first two crates of the first stack must share an island number while awake; otherwise
    // the run might have solved nothing but islands of one body.
    islandOfSeveral = islandOfSeveral || (bullet.bodies[1]->getIslandTag() == bullet.bodies[2]->getIslandTag() &&
                                          bullet.bodies[1]->isActive());
  }
  EXPECT_TRUE(stackSlept) << "a stack fell asleep";
  EXPECT_TRUE(stackWoken) << "the kinematic box woke the sleeping stack";
  EXPECT_TRUE(ballSlept) << "a ball fell asleep";
  EXPECT_TRUE(islandOfSeveral) << "crates of a stack shared an awake island";
  EXPECT_NE(lean.bodies[thrown]->getWorldTransform().getOrigin().x(), btScalar(-3)) << "the ball was thrown";
}

// Runs the same scene under each way of batching and pair ordering. The names become part of the
// test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Solvers, LeanWorldIslands,
                         ::testing::Values(IslandCase{"InOneBatch", 128, false}, IslandCase{"IslandByIsland", 1, false},
                                           IslandCase{"InSmallBatches", 2, false},
                                           IslandCase{"WithDeterministicPairs", 128, true}),
                         [](const ::testing::TestParamInfo<IslandCase>& c) { return std::string(c.param.name); });

INSTANTIATE_TEST_SUITE_P(Scenes, LeanWorldTest,
                         ::testing::Values(SceneCase{"Discrete", false}, SceneCase{"WithAContinuousBody", true}),
                         [](const ::testing::TestParamInfo<SceneCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace engine
