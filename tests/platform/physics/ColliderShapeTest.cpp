/*
 * Measures the real surface of scaled collider shapes by casting rays at them. Each SizeCase gives
 * a shape, a scale and the coordinates where a downward and a sideways ray should hit. The test
 * adds one collider to a new world and compares both hits with those values.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/physics/PhysicsWorld.h"

namespace engine {
namespace {

// A collider at the origin, probed by rays from above and from -x along the
// line through its shape centre.
struct SizeCase {
  std::string name;
  ColliderShape shape;
  glm::vec3 scale;
  float expectedTop;   // y where the downward ray meets the shape
  float expectedSide;  // x where the sideways ray meets the shape
};

class ColliderShapeSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(ColliderShapeSizeTest, RaysMeetTheScaledSurface) {
  const SizeCase& size = GetParam();
  PhysicsWorld world;
  ColliderDesc desc;
  desc.shape = size.shape;
  desc.scale = size.scale;
  world.AddCollider(desc);
  // The scale moves the shape's centre as well as its size, so the rays must aim at the scaled
  // centre.
  const glm::vec3 centre = size.shape.centre * size.scale;

  // Starting at y = 20 with length 40, the ray reaches down to y = -20, far past each shape listed
  // below.
  const std::optional<RayHit> top =
      world.RayCast(glm::vec3(centre.x, 20.0f, centre.z), glm::vec3(0.0f, -1.0f, 0.0f), 40.0f);
  const std::optional<RayHit> side =
      world.RayCast(glm::vec3(-20.0f, centre.y, centre.z), glm::vec3(1.0f, 0.0f, 0.0f), 40.0f);

  // ASSERT stops the test on a miss, before the empty optionals would be dereferenced.
  ASSERT_TRUE(top.has_value());
  ASSERT_TRUE(side.has_value());
  EXPECT_NEAR(top->point.y, size.expectedTop, 1e-3f);
  EXPECT_NEAR(side->point.x, size.expectedSide, 1e-3f);
}

// For the box with a centre, the top is 1 * 3 + 0.5 * 3 = 4.5 and the side 0 - 0.5 * 2 = -1. The
// sphere takes the largest scale by magnitude: 0.5 * |-3| = 1.5. Capsule height includes the caps,
// so 1.8 tops out at 0.9; a height of 0.2, below twice the radius 0.5, leaves a sphere of that
// radius.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ColliderShapeSizeTest,
    testing::Values(
        SizeCase{"Box", ColliderShape::Box(glm::vec3(1.0f, 2.0f, 3.0f)), glm::vec3(1.0f), 2.0f, -1.0f},
        SizeCase{"BoxScaledPerAxisWithCentre", ColliderShape::Box(glm::vec3(0.5f), glm::vec3(0.0f, 1.0f, 0.0f)),
                 glm::vec3(2.0f, 3.0f, 2.0f), 4.5f, -1.0f},
        SizeCase{"ThinBox", ColliderShape::Box(glm::vec3(1.0f, 0.01f, 1.0f)), glm::vec3(1.0f), 0.01f, -1.0f},
        SizeCase{"Sphere", ColliderShape::Sphere(0.7f), glm::vec3(1.0f), 0.7f, -0.7f},
        SizeCase{"SphereTakesTheLargestScale", ColliderShape::Sphere(0.5f), glm::vec3(1.0f, -3.0f, 2.0f), 1.5f, -1.5f},
        SizeCase{"Capsule", ColliderShape::Capsule(0.3f, 1.8f), glm::vec3(1.0f), 0.9f, -0.3f},
        SizeCase{"CapsuleScaled", ColliderShape::Capsule(0.3f, 1.8f), glm::vec3(2.0f), 1.8f, -0.6f},
        SizeCase{"ShortCapsuleIsASphere", ColliderShape::Capsule(0.5f, 0.2f), glm::vec3(1.0f), 0.5f, -0.5f}),
    [](const testing::TestParamInfo<SizeCase>& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace engine
