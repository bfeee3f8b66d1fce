/*
 * Checks the rotation helpers and MoveTowards on inputs whose results can be worked out by hand,
 * comparing vectors within a small tolerance.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"

namespace {

void ExpectNear(engine::Vec3 a, engine::Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerAnglesRoundTrip) {
  // The last case must come back as 350 and 200, not as the equal turns -10 and -160.
  for (engine::Vec3 e : {engine::Vec3(0, 90, 0), engine::Vec3(30, 45, 10), engine::Vec3(350, 200, 5)})
    ExpectNear(engine::ToEulerDegrees(engine::EulerDegrees(e)), e);
}

TEST(Math, TurningAboutTheVerticalAxisSwingsForwardTowardsRight) {
  ExpectNear(engine::EulerDegrees({0, 90, 0}) * engine::kForward, engine::kRight);
}

TEST(Math, LookRotationPointsForwardAndYawOnlyDropsPitch) {
  const engine::Quat q = engine::LookRotation({1, 1, 0});
  ExpectNear(q * engine::kForward, glm::normalize(engine::Vec3(1, 1, 0)));
  // Without its pitch, (1, 1, 0) points along (1, 0, 0), which is right.
  ExpectNear(engine::YawOnly(q) * engine::kForward, engine::kRight);
  // A zero vector has no direction to look along, so the result is exactly the identity.
  EXPECT_EQ(engine::LookRotation({0, 0, 0}), engine::kIdentity);
}

TEST(Math, MoveTowardsStopsAtTheTarget) {
  EXPECT_FLOAT_EQ(engine::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
  // A full step would reach 1.15; the result stops at 1.
  EXPECT_FLOAT_EQ(engine::MoveTowards(0.9f, 1.0f, 0.25f), 1.0f);
  ExpectNear(engine::MoveTowards(engine::Vec3(0), engine::Vec3(0, 0, 10), 4.0f), {0, 0, 4});
}

}  // namespace
