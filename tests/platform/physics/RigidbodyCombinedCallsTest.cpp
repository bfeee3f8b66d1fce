// Rigidbody::Stop and Rigidbody::Move are shorthands: a body told them ends every
// step exactly where, and moving exactly as, a body told the separate calls does.

#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestApp.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Rigidbody;
using engine::Vec3;

constexpr float kStep = 0.02f;

enum class Kind { Dynamic, Kinematic, UnderAParent, NotInTheWorld };

struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 velocity;
  Vec3 spin;
  bool operator==(const Pose&) const = default;
};

// Drops a ball on the ground, then for 30 steps stops it and moves it on a little
// further each step (before every step, as the formation does), and records it.
// Every few steps it is set going first, so that stopping it matters.
std::vector<Pose> Steer(Kind kind, bool combined) {
  testing_support::TestApp app;
  engine::InstallPhysicsSystem(app.App());
  app.App().LoadEmptyScene();
  app.Scene().SetFixedDeltaTime(kStep);
  GameObject* ground = app.Scene().CreateObject("ground");
  ground->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(40.0f, 1.0f, 40.0f));
  GameObject* parent = app.Scene().CreateObject("crowd");
  parent->SetPosition(Vec3(1.0f, 0.0f, -2.0f));
  GameObject* ball = app.Scene().CreateObject("ball", kind == Kind::UnderAParent ? parent : nullptr);
  ball->SetPosition(Vec3(0.0f, 2.0f, 0.0f));
  ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  auto* body = ball->AddComponent<Rigidbody>();
  body->SetIsKinematic(kind == Kind::Kinematic);
  if (kind == Kind::NotInTheWorld) ball->GetComponent<engine::SphereCollider>()->SetEnabled(false);
  app.Frames(20, kStep);

  std::vector<Pose> poses;
  for (int step = 0; step < 30; ++step) {
    if (kind == Kind::UnderAParent) parent->SetPosition(parent->Position() + Vec3(0.0f, 0.0f, 0.05f));
    if (step % 4 == 0) {
      body->SetVelocity(Vec3(0.5f, 1.0f, -0.3f));
      body->SetAngularVelocity(Vec3(1.0f, 2.0f, 3.0f));
    }
    const Vec3 next = ball->Position() + Vec3(0.1f, 0.0f, 0.02f * static_cast<float>(step % 3));
    // Not of unit length: the calls normalise it.
    const Quat facing = glm::angleAxis(0.1f * static_cast<float>(step), glm::normalize(Vec3(0.2f, 1.0f, 0.0f))) * 1.5f;
    if (combined) {
      body->Stop();
      body->Move(next, facing);
    } else {
      body->SetVelocity(Vec3(0.0f));
      body->SetAngularVelocity(Vec3(0.0f));
      body->MovePosition(next);
      body->MoveRotation(facing);
    }
    app.Frames(1, kStep);
    poses.push_back({ball->Position(), ball->Rotation(), body->Velocity(), body->AngularVelocity()});
  }
  return poses;
}

TEST(RigidbodyCombinedCalls, StopAndMoveEndEveryStepAsTheSeparateCalls) {
  for (const Kind kind : {Kind::Dynamic, Kind::Kinematic, Kind::UnderAParent, Kind::NotInTheWorld}) {
    const std::vector<Pose> apart = Steer(kind, false);
    const std::vector<Pose> together = Steer(kind, true);
    ASSERT_EQ(together.size(), apart.size());
    for (size_t step = 0; step < apart.size(); ++step)
      EXPECT_TRUE(together[step] == apart[step]) << "kind " << static_cast<int>(kind) << ", step " << step;
    // The moves took effect: the ball went on along x.
    EXPECT_GT(apart.back().position.x, apart.front().position.x + 2.0f) << "kind " << static_cast<int>(kind);
  }
}

}  // namespace
