/*
 * Casts rays along the x axis of one small scene and compares the id and distance of the hit with
 * values worked out from the collider sizes. The fixture builds the scene, and a test may disable,
 * remove or move a collider before its cast. No test steps the world, so a cast has to see such a
 * change straight after the call that made it. A second fixture, derived from the first, runs a
 * table of rays that must come back empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/physics/PhysicsTestScene.h"

namespace engine {
namespace {

using physics_test::Box;
using physics_test::Sphere;

// Two boxes on the +x axis: the near one's face is 4.5 m from the origin, the
// far one's 9.5 m. A trigger sphere sits between the origin and the near box.
class RayCastTest : public testing::Test {
 protected:
  RayCastTest() {
    near = world.AddCollider(Box(MotionType::Static, glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(0.5f), 1));
    far = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(10.0f, 0.0f, 0.0f), glm::vec3(0.5f), 2));
    // Spans x = 1.5 to 2.5, so a ray from the origin that accepts triggers meets it before the
    // near box.
    ColliderDesc volume = Sphere(MotionType::Static, glm::vec3(2.0f, 0.0f, 0.0f), 0.5f, 3);
    volume.isTrigger = true;
    trigger = world.AddCollider(volume);
  }

  PhysicsWorld world;
  ColliderId near;
  ColliderId far;
  ColliderId trigger;
};

TEST_F(RayCastTest, ReturnsNearestSolidHitWithDistancePointAndNormal) {
  // The final false leaves triggers out; with them the sphere at 1.5 m would be the nearest hit.
  const std::optional<RayHit> hit = world.RayCast(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 100.0f, false);

  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, near);
  EXPECT_EQ(hit->userData, 1u);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
}

TEST_F(RayCastTest, DirectionLengthDoesNotChangeTheDistance) {
  // A distance counted in lengths of this direction would read 18 (4.5 / 0.25) instead of 4.5.
  const std::optional<RayHit> hit = world.RayCast(glm::vec3(0.0f), glm::vec3(0.25f, 0.0f, 0.0f), 100.0f, false);

  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST_F(RayCastTest, HitsTriggersOnlyWhenAsked) {
  // The last argument is left at its default, which lets triggers be hit.
  const std::optional<RayHit> hit = world.RayCast(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 100.0f);

  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, trigger);
  EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
}

TEST_F(RayCastTest, IgnoresDisabledAndRemovedColliders) {
  // Both colliders in front of the far box have to go, since this cast accepts triggers too.
  world.SetEnabled(near, false);
  world.RemoveCollider(trigger);

  const std::optional<RayHit> hit = world.RayCast(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 100.0f);

  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, far);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
}

TEST_F(RayCastTest, SeesTeleportedStaticColliderAtOnce) {
  // The box's face moves to 3.0 - 0.5 = 2.5.
  world.SetTransform(near, glm::vec3(3.0f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

  const std::optional<RayHit> hit = world.RayCast(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 100.0f, false);

  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
}

struct MissCase {
  glm::vec3 origin;
  glm::vec3 direction;
  float maxDistance;
};

class RayCastMissTest : public RayCastTest, public testing::WithParamInterface<MissCase> {};

TEST_P(RayCastMissTest, HitsNothing) {
  const MissCase& miss = GetParam();
  // Triggers count here, so the first surface along +x is at 1.5 and a reach of 1.4 ends just
  // before it.
  EXPECT_FALSE(world.RayCast(miss.origin, miss.direction, miss.maxDistance).has_value());
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The rows after the first two hold unusable input: a zero or NaN direction, a NaN origin, and a
// zero, negative or infinite reach. The infinite one must miss although colliders stand in its
// path.
INSTANTIATE_TEST_SUITE_P(
    ShortAwayOrUnusable, RayCastMissTest,
    testing::Values(MissCase{glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 1.4f},   // stops short
                    MissCase{glm::vec3(0.0f), glm::vec3(-1.0f, 0.0f, 0.0f), 100.0f},  // points away
                    MissCase{glm::vec3(0.0f), glm::vec3(0.0f), 100.0f},
                    MissCase{glm::vec3(0.0f), glm::vec3(kNaN, 0.0f, 0.0f), 100.0f},
                    MissCase{glm::vec3(kNaN), glm::vec3(1.0f, 0.0f, 0.0f), 100.0f},
                    MissCase{glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 0.0f},
                    MissCase{glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), -5.0f},
                    MissCase{glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), kInfinity}));

TEST_F(RayCastTest, RayStartingInsideAColliderDoesNotHitIt) {
  // Starts at the near box's centre and heads away from the trigger, so the far box is next.
  const std::optional<RayHit> hit = world.RayCast(glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 100.0f);

  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, far);
}

}  // namespace
}  // namespace engine
