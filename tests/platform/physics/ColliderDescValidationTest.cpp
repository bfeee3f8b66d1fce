/*
 * Checks that PhysicsWorld::AddCollider rejects a faulty ColliderDesc with std::invalid_argument.
 * Each case starts from Valid(), spoils one value through With() and says which words the message
 * must hold. The parameterized test runs each case in a fresh world, then adds a valid collider to
 * show that the refused one took no slot. A separate test covers zero mass where it is allowed.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "platform/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct BadDescCase {
  std::string name;
  ColliderDesc desc;
  std::string mentions;  // the message must name the faulty field
};

ColliderDesc Valid() {
  ColliderDesc desc;
  desc.motion = MotionType::Dynamic;
  // The test looks for this number as "userData 77" in the message, so change both together.
  desc.userData = 77;
  return desc;
}

// Takes a plain function pointer, so the lambdas passed in must capture nothing; kNaN is usable
// there because it is a namespace-scope constant.
ColliderDesc With(void (*change)(ColliderDesc&)) {
  ColliderDesc desc = Valid();
  change(desc);
  return desc;
}

class BadColliderDescTest : public testing::TestWithParam<BadDescCase> {};

TEST_P(BadColliderDescTest, ThrowsNamingTheFieldAndTheCollider) {
  PhysicsWorld world;
  try {
    world.AddCollider(GetParam().desc);
    // FAIL returns from the test body, so the slot check at the end runs only after the expected
    // exception.
    FAIL() << "no error";
  } catch (const std::invalid_argument& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(GetParam().mentions), std::string::npos) << message;
    EXPECT_NE(message.find("userData 77"), std::string::npos) << message;
  }
  // Nothing was added: a valid collider still gets the first slot.
  EXPECT_EQ(world.AddCollider(Valid()).index, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BadColliderDescTest,
    testing::Values(
        BadDescCase{"ZeroMass", With([](ColliderDesc& d) { d.mass = 0.0f; }), "mass"},
        BadDescCase{"NaNMass", With([](ColliderDesc& d) { d.mass = kNaN; }), "mass"},
        BadDescCase{"NegativeRadius", With([](ColliderDesc& d) { d.shape = ColliderShape::Sphere(-1.0f); }),
                    "sphere radius"},
        BadDescCase{"FlatBox", With([](ColliderDesc& d) { d.shape = ColliderShape::Box(glm::vec3(1.0f, 0.0f, 1.0f)); }),
                    "box half extent y"},
        BadDescCase{"ZeroScale", With([](ColliderDesc& d) { d.scale = glm::vec3(0.0f); }), "box half extent x"},
        BadDescCase{"NaNScale", With([](ColliderDesc& d) { d.scale.z = kNaN; }), "scale"},
        BadDescCase{"NaNCapsuleHeight", With([](ColliderDesc& d) { d.shape = ColliderShape::Capsule(0.5f, kNaN); }),
                    "capsule height"},
        BadDescCase{"NaNCentre", With([](ColliderDesc& d) { d.shape.centre.x = kNaN; }), "shape centre"},
        BadDescCase{"NaNPosition", With([](ColliderDesc& d) { d.position.y = kNaN; }), "position"},
        BadDescCase{"ZeroRotation", With([](ColliderDesc& d) { d.rotation = glm::quat(0.0f, 0.0f, 0.0f, 0.0f); }),
                    "rotation"}),
    [](const testing::TestParamInfo<BadDescCase>& testInfo) { return testInfo.param.name; });

// Leaves motion at its default, unlike Valid(), so the zero mass refused in the ZeroMass case is
// accepted here.
TEST(ColliderDesc, StaticColliderNeedsNoMass) {
  PhysicsWorld world;
  ColliderDesc desc;
  desc.mass = 0.0f;
  EXPECT_NO_THROW(world.AddCollider(desc));
}

}  // namespace
}  // namespace engine
