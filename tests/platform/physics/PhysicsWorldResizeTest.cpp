#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsTestScene.h"

// Resizing colliders: a collider given a new size (a shrinking arena's walls, at every
// step) is afterwards the collider a new one of that size would be.
namespace engine {
namespace {

using physics_test::Box;
using physics_test::EventsOf;
using physics_test::Ground;
using physics_test::kStep;
using physics_test::Sphere;
using physics_test::StepMany;

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

struct ResizeCase {
  const char* name;
  MotionType motion;
  ColliderShape first;  // the shape it is made with
  ColliderShape last;   // the shape it is resized to, through a few sizes on the way
  glm::vec3 lastScale;
};

class ResizedColliderTest : public ::testing::TestWithParam<ResizeCase> {};

void ExpectSameEvents(const PhysicsWorld& resized, const PhysicsWorld& made, int step) {
  ASSERT_EQ(resized.Events().size(), made.Events().size()) << "step " << step;
  for (size_t i = 0; i < made.Events().size(); ++i) {
    const ContactEvent& r = resized.Events()[i];
    const ContactEvent& m = made.Events()[i];
    EXPECT_EQ(r.type, m.type) << "step " << step;
    EXPECT_EQ(r.a, m.a) << "step " << step;
    EXPECT_EQ(r.b, m.b) << "step " << step;
    EXPECT_EQ(r.point, m.point) << "step " << step;
    EXPECT_EQ(r.normal, m.normal) << "step " << step;
  }
}

// Resized once or several times before anything touches it, a collider meets what falls
// on it, pushes it and is pushed exactly as one made at its last size and place: the same
// events with the same points and normals, every body in the same place, to the bit.
TEST_P(ResizedColliderTest, MeetsWhatFallsOnItExactlyAsOneMadeAtThatSize) {
  const ResizeCase& resize = GetParam();
  const glm::vec3 place(0.5f, 1.0f, -0.25f);
  const glm::quat turned = glm::angleAxis(glm::radians(20.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  PhysicsWorld resized;
  PhysicsWorld made;
  resized.AddCollider(Ground(1));
  made.AddCollider(Ground(1));

  ColliderDesc desc = Box(resize.motion, glm::vec3(3.0f, 2.0f, 0.0f), glm::vec3(0.5f), 2);
  desc.shape = resize.first;
  desc.useGravity = false;
  const ColliderId a = resized.AddCollider(desc);
  for (const float grown : {1.5f, 0.75f}) {
    ASSERT_TRUE(resized.SetShape(a, resize.last, resize.lastScale * grown, glm::vec3(grown), kIdentity));
  }
  ASSERT_TRUE(resized.SetShape(a, resize.last, resize.lastScale, place, turned));
  desc.shape = resize.last;
  desc.scale = resize.lastScale;
  desc.position = place;
  desc.rotation = turned;
  const ColliderId b = made.AddCollider(desc);
  ASSERT_EQ(a, b);

  std::vector<ColliderId> falling;
  for (PhysicsWorld* world : {&resized, &made}) {
    falling = {world->AddCollider(Sphere(MotionType::Dynamic, glm::vec3(0.3f, 4.0f, 0.0f), 0.4f, 3)),
               world->AddCollider(Box(MotionType::Dynamic, glm::vec3(1.1f, 5.0f, -0.4f), glm::vec3(0.3f), 4))};
  }

  bool touched = false;
  for (int step = 0; step < 120; ++step) {
    resized.Step(kStep);
    made.Step(kStep);
    ExpectSameEvents(resized, made, step);
    touched = touched || !EventsOf(made, b).empty();
    for (const ColliderId id : {b, falling[0], falling[1]}) {
      EXPECT_EQ(resized.GetTransform(id)->position, made.GetTransform(id)->position) << "step " << step;
      EXPECT_EQ(resized.GetTransform(id)->rotation, made.GetTransform(id)->rotation) << "step " << step;
    }
  }
  EXPECT_TRUE(touched) << "something fell on the collider";
  const glm::vec3 from(place.x, 10.0f, place.z);
  const std::optional<RayHit> onResized = resized.RayCast(from, glm::vec3(0.0f, -1.0f, 0.0f), 20.0f, true);
  const std::optional<RayHit> onMade = made.RayCast(from, glm::vec3(0.0f, -1.0f, 0.0f), 20.0f, true);
  ASSERT_EQ(onResized.has_value(), onMade.has_value());
  if (onMade) {
    EXPECT_EQ(onResized->distance, onMade->distance);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ResizedColliderTest,
    ::testing::Values(
        ResizeCase{"StaticWall", MotionType::Static, ColliderShape::Box(glm::vec3(0.5f)),
                   ColliderShape::Box(glm::vec3(0.5f)), glm::vec3(3.0f, 0.4f, 1.5f)},
        ResizeCase{"ThinStaticBox", MotionType::Static, ColliderShape::Box(glm::vec3(1.0f, 0.5f, 1.0f)),
                   ColliderShape::Box(glm::vec3(1.0f, 0.05f, 1.0f), glm::vec3(0.0f, 0.2f, 0.0f)), glm::vec3(1.2f)},
        // Thin enough for Bullet to lower its margin twice, at a size where that shows in the last bit.
        ResizeCase{"ThinnerStaticBox", MotionType::Static, ColliderShape::Box(glm::vec3(1.0f, 0.5f, 1.0f)),
                   ColliderShape::Box(glm::vec3(1.0f, 0.054f, 1.0f)), glm::vec3(1.0f)},
        ResizeCase{"KinematicSphere", MotionType::Kinematic, ColliderShape::Sphere(0.3f),
                   ColliderShape::Sphere(0.5f, glm::vec3(0.1f, 0.0f, 0.0f)), glm::vec3(1.0f, 2.0f, 1.0f)},
        ResizeCase{"DynamicCapsule", MotionType::Dynamic, ColliderShape::Capsule(0.3f, 1.0f),
                   ColliderShape::Capsule(0.4f, 1.6f), glm::vec3(1.25f)},
        ResizeCase{"DynamicBox", MotionType::Dynamic, ColliderShape::Box(glm::vec3(0.2f)),
                   ColliderShape::Box(glm::vec3(0.6f, 0.3f, 0.5f)), glm::vec3(1.0f, 1.0f, 2.0f)},
        ResizeCase{"SphereBecomesABox", MotionType::Static, ColliderShape::Sphere(0.5f),
                   ColliderShape::Box(glm::vec3(1.0f, 0.25f, 1.0f)), glm::vec3(1.0f)},
        ResizeCase{"BoxBecomesACapsule", MotionType::Dynamic, ColliderShape::Box(glm::vec3(0.5f)),
                   ColliderShape::Capsule(0.5f, 2.0f), glm::vec3(1.0f)}),
    [](const ::testing::TestParamInfo<ResizeCase>& c) { return std::string(c.param.name); });

// A body resting against a wall that grows into it at every step (an arena shrinking
// onto what stands at its edge) goes on touching the wall: one Enter, then a Stay at
// every step while the wall grows.
TEST(PhysicsWorldResize, ABodyAgainstAWallResizedAtEveryStepGoesOnTouchingIt) {
  PhysicsWorld world;
  world.AddCollider(Ground(1));
  const ColliderShape unit = ColliderShape::Box(glm::vec3(0.5f));
  ColliderDesc wallDesc = Box(MotionType::Static, glm::vec3(-1.0f, 1.0f, 0.0f), glm::vec3(0.5f), 2);
  wallDesc.scale = glm::vec3(1.0f, 2.0f, 4.0f);
  const ColliderId wall = world.AddCollider(wallDesc);
  const ColliderId body = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.5f), 3));
  StepMany(world, 5);
  ASSERT_FALSE(EventsOf(world, wall).empty()) << "the body stands against the wall";

  for (int step = 0; step < 60; ++step) {
    // Thicker by 1 cm a step, its outer face kept, its inner face moving onto the body.
    const float thickness = 1.0f + 0.01f * static_cast<float>(step + 1);
    ASSERT_TRUE(world.SetShape(wall, unit, glm::vec3(thickness, 2.0f, 4.0f),
                               glm::vec3(-1.5f + 0.5f * thickness, 1.0f, 0.0f), kIdentity));
    world.Step(kStep);
    const std::vector<ContactEvent> events = EventsOf(world, wall);
    const auto withBody = std::find_if(events.begin(), events.end(),
                                       [&](const ContactEvent& e) { return e.a == body || e.b == body; });
    ASSERT_NE(withBody, events.end()) << "step " << step;
    EXPECT_EQ(withBody->type, ContactEventType::CollisionStay) << "step " << step;
  }
  EXPECT_GT(world.GetTransform(body)->position.x, 0.4f) << "the wall pushed the body before it";
}

// How a body comes to rest by a wall after the wall's last resize.
enum class Arrival { Teleported, MovedAtAStep, Added };

struct ArrivalCase {
  const char* name;
  Arrival arrival;
};

void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class WallGrownOntoABodyTest : public ::testing::TestWithParam<ArrivalCase> {};

// A wall resized wakes what its old and new volume meet, also a body that came to rest by
// it since its last resize: the wall's earlier resize, which met nothing, leaves nothing
// behind that would spare the later one its wake. A resize that still falls short of the
// body leaves it asleep, as it leaves the far body.
TEST_P(WallGrownOntoABodyTest, WakesABodyThatCameToRestSinceTheWallsLastResize) {
  PhysicsWorld world;
  world.AddCollider(Ground(1));
  const ColliderShape slab = ColliderShape::Box(glm::vec3(0.25f, 1.0f, 3.0f));
  const ColliderId wall = world.AddCollider(Box(MotionType::Static, glm::vec3(5.0f, 1.0f, 0.0f), glm::vec3(0.25f, 1.0f, 3.0f), 2));
  const ColliderId farAway = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(-20.0f, 0.5f, 0.0f), glm::vec3(0.5f), 3));
  std::optional<ColliderId> body;
  if (GetParam().arrival != Arrival::Added) {
    body = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(-10.0f, 0.5f, 0.0f), glm::vec3(0.5f), 4));
  }
  StepMany(world, 300);
  ASSERT_TRUE(world.IsAsleep(farAway));
  ASSERT_TRUE(world.SetShape(wall, slab, glm::vec3(1.0f)));  // far from every body

  // The body comes to rest 0.35 m from the wall's face (at x = 4.75).
  const glm::vec3 byTheWall(3.9f, 0.5f, 0.0f);
  switch (GetParam().arrival) {
    case Arrival::Teleported:
      ASSERT_TRUE(world.SetTransform(*body, byTheWall, kIdentity));
      break;
    case Arrival::MovedAtAStep:
      ASSERT_TRUE(world.MovePosition(*body, byTheWall));
      break;
    case Arrival::Added:
      body = world.AddCollider(Box(MotionType::Dynamic, byTheWall, glm::vec3(0.5f), 4));
      break;
  }
  StepMany(world, 300);
  ASSERT_TRUE(world.IsAsleep(*body));
  ASSERT_NEAR(world.GetTransform(*body)->position.x, byTheWall.x, 0.01f);

  ASSERT_TRUE(world.SetShape(wall, slab, glm::vec3(1.6f, 1.0f, 1.0f)));  // its face at x = 4.6
  EXPECT_TRUE(world.IsAsleep(*body));

  ASSERT_TRUE(world.SetShape(wall, slab, glm::vec3(4.0f, 1.0f, 1.0f)));  // its face at x = 4.0, in the body
  EXPECT_FALSE(world.IsAsleep(*body));
  EXPECT_TRUE(world.IsAsleep(farAway));
}

INSTANTIATE_TEST_SUITE_P(Arrivals, WallGrownOntoABodyTest,
                         ::testing::Values(ArrivalCase{"Teleported", Arrival::Teleported},
                                           ArrivalCase{"MovedAtAStep", Arrival::MovedAtAStep},
                                           ArrivalCase{"Added", Arrival::Added}),
                         [](const ::testing::TestParamInfo<ArrivalCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace engine
