/*
 * Compares the boxes that ShapeBounds computes with those from Bullet's own getAabb, over 2000
 * random transforms for each of five shapes. Any difference, even in the last bit, stops the test
 * and names the shape and draw.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/ShapeBounds.h"

namespace engine {
namespace {

// Comparing the raw memory is stricter than ==: it tells 0 from -0 and also takes in the fourth
// component a btVector3 carries.
bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, sizeof(btVector3)) == 0; }

// Capsules along each axis, a sphere and a box, in random facings and places: the box
// is the shape's own getAabb, bit for bit.
TEST(ShapeBounds, AreTheShapesOwnBoxesInAnyFacing) {
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  shapes.push_back(std::make_unique<btCapsuleShape>(btScalar(0.35), btScalar(1.1)));
  shapes.push_back(std::make_unique<btCapsuleShapeX>(btScalar(0.2), btScalar(0.7)));
  shapes.push_back(std::make_unique<btCapsuleShapeZ>(btScalar(0.5), btScalar(0.3)));
  shapes.push_back(std::make_unique<btSphereShape>(btScalar(0.45)));
  shapes.push_back(std::make_unique<btBoxShape>(btVector3(btScalar(0.3), btScalar(0.8), btScalar(1.2))));
  // A fixed seed makes a failing draw number repeatable.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int draw = 0; draw < 2000; ++draw) {
    const btVector3 axis(unit(random), unit(random), unit(random));
    // An axis shorter than about 0.001 cannot be normalised reliably, so it gives the identity
    // instead. The angle runs to 3.2 radians either way, just past a half turn.
    const btQuaternion facing = axis.length2() > btScalar(1e-6) ? btQuaternion(axis.normalized(), btScalar(3.2) * unit(random))
                                                                : btQuaternion::getIdentity();
    const btTransform transform(facing, btVector3(40 * unit(random), 5 * unit(random), 40 * unit(random)));
    for (size_t s = 0; s < shapes.size(); ++s) {
      btVector3 low;
      btVector3 high;
      btVector3 ownLow;
      btVector3 ownHigh;
      ShapeBounds(*shapes[s], transform, low, high);
      shapes[s]->getAabb(transform, ownLow, ownHigh);
      ASSERT_TRUE(SameBits(low, ownLow) && SameBits(high, ownHigh)) << "shape " << s << " draw " << draw;
    }
  }
}

}  // namespace
}  // namespace engine
