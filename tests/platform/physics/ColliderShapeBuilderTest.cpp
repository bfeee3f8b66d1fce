#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/physics/ColliderShapeBuilder.h"

// A box resized where it is (a shrinking arena's walls, at every step) holds, to the bit,
// the size a box made anew at that size holds.
namespace engine {
namespace {

uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void ExpectSameSize(const btConvexInternalShape& resized, const btConvexInternalShape& made, glm::vec3 scale) {
  const btVector3& r = resized.getImplicitShapeDimensions();
  const btVector3& m = made.getImplicitShapeDimensions();
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(Bits(r[axis]), Bits(m[axis])) << "axis " << axis << " at scale " << scale.x << " " << scale.y << " "
                                            << scale.z;
  }
  EXPECT_EQ(Bits(resized.getMargin()), Bits(made.getMargin()))
      << "margin at scale " << scale.x << " " << scale.y << " " << scale.z;
}

TEST(ColliderShapeBuilder, ABoxResizedHoldsTheSizeOfOneMadeAtThatSizeToTheBit) {
  // Thick boxes (Bullet's margin kept), thin ones (its safe margin, then ours), boxes thin
  // on each axis, tiny and large ones, and a random walk of scales as a tween gives them.
  std::vector<glm::vec3> scales = {
      glm::vec3(1.0f),        glm::vec3(0.3f),          glm::vec3(0.1f, 1.0f, 1.0f), glm::vec3(1.0f, 0.05f, 1.0f),
      glm::vec3(2.0f, 2.0f, 0.01f), glm::vec3(1e-4f),   glm::vec3(40.0f, 3.0f, 0.5f), glm::vec3(0.8f, 0.79f, 0.81f),
      glm::vec3(-1.5f, 2.0f, 1.0f), glm::vec3(0.08f),   glm::vec3(0.07999f, 5.0f, 0.08001f)};
  std::mt19937 random(9);
  std::uniform_real_distribution<float> step(0.97f, 1.03f);
  glm::vec3 walk(4.0f, 0.6f, 0.2f);
  for (int i = 0; i < 2000; ++i) {
    walk *= glm::vec3(step(random), step(random), step(random));
    scales.push_back(walk);
  }
  const ColliderShape wall = ColliderShape::Box(glm::vec3(0.5f, 1.25f, 0.2f));
  BuiltShape resized = BuildColliderShape(wall, glm::vec3(1.0f), 7);
  for (const glm::vec3 scale : scales) {
    ASSERT_TRUE(ResizeColliderShape(*resized.shape, wall, scale, 7).has_value());
    const BuiltShape made = BuildColliderShape(wall, scale, 7);
    ExpectSameSize(*resized.shape, *made.shape, scale);
    if (testing::Test::HasFailure()) return;  // one size named is enough
  }
}

}  // namespace
}  // namespace engine
