/*
 * Checks how a camera brain picks up the pose and lens of the live virtual camera rig, and how it
 * cuts or blends when that rig changes. Most tests add a brain and rigs to a test scene, run
 * frames of a fixed length and then look at the brain's owner, which is the object that moves. A
 * frame has to run before the second rig is added, so that there is a live rig to change from; a
 * rig added later takes over in these tests. The last two tests go through the asset loader
 * instead and check authored values.
 */
#include <gtest/gtest.h>

#include "CameraTestScene.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"

namespace {

using camera_testing::CameraTestScene;
using engine::CameraBlendStyle;
using engine::Vec3;

// The tolerance is absolute and applies to each axis. The checks do not stop the test, so one
// failure can report all three axes.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// There is no earlier rig to blend from. Were this treated as a blend, a 0.1 s frame of a 1 s
// blend would leave the camera well short of the rig.
TEST(CameraBrain, FirstRigIsACutEvenWithEaseInOut) {
  CameraTestScene s;
  engine::CameraBrain* brain = s.AddBrain(CameraBlendStyle::EaseInOut, 1.0f);
  s.AddRig("a", Vec3(3.0f, 4.0f, 5.0f));
  s.Frames(1, 0.1f);
  ExpectNear(brain->Owner().Position(), Vec3(3.0f, 4.0f, 5.0f));
  EXPECT_FALSE(brain->IsBlending());
}

TEST(CameraBrain, CutMovesAtOnceToTheNewRig) {
  CameraTestScene s;
  // The blend time of 1 s is given on purpose: with the Cut style it must have no effect.
  engine::CameraBrain* brain = s.AddBrain(CameraBlendStyle::Cut, 1.0f);
  s.AddRig("a", Vec3(0.0f));
  s.Frames(1, 0.1f);
  engine::VirtualCamera* b = s.AddRig("b", Vec3(10.0f, 0.0f, 0.0f));
  s.Frames(1, 0.1f);
  ExpectNear(brain->Owner().Position(), Vec3(10.0f, 0.0f, 0.0f));
  EXPECT_EQ(brain->LiveRig(), b);
}

TEST(CameraBrain, EaseInOutIsHalfwayAtHalfTheBlendTime) {
  CameraTestScene s;
  engine::CameraBrain* brain = s.AddBrain(CameraBlendStyle::EaseInOut, 1.0f);
  s.AddRig("a", Vec3(0.0f));
  s.Frames(1, 0.25f);
  s.AddRig("b", Vec3(10.0f, 0.0f, 0.0f));
  s.Frames(1, 0.25f);  // the frame that sees the change is the blend's first step
  // Kept by value before more frames move the camera. It is the position a quarter into the blend,
  // where a straight line would be at 2.5.
  const float quarter = brain->Owner().Position().x;
  EXPECT_GT(quarter, 0.0f);
  EXPECT_LT(quarter, 2.5f);  // eases in: slower than a straight line at first
  s.Frames(1, 0.25f);
  ExpectNear(brain->Owner().Position(), Vec3(5.0f, 0.0f, 0.0f));
  EXPECT_TRUE(brain->IsBlending());
  // Frames three and four bring the blend to 4 x 0.25 = 1 s, its full time, so it must have ended
  // exactly on the new rig.
  s.Frames(2, 0.25f);
  ExpectNear(brain->Owner().Position(), Vec3(10.0f, 0.0f, 0.0f));
  EXPECT_FALSE(brain->IsBlending());
}

TEST(CameraBrain, StyleSetAtRunTimeAppliesToTheNextChange) {
  CameraTestScene s;
  engine::CameraBrain* brain = s.AddBrain(CameraBlendStyle::EaseInOut, 1.0f);
  engine::VirtualCamera* a = s.AddRig("a", Vec3(0.0f));
  s.Frames(1, 0.1f);
  // Set after a is live but before b appears: the style in force when the rig changes is the one
  // that counts.
  brain->SetDefaultBlend(CameraBlendStyle::Cut);
  engine::VirtualCamera* b = s.AddRig("b", Vec3(10.0f, 0.0f, 0.0f));
  s.Frames(1, 0.1f);
  ExpectNear(brain->Owner().Position(), Vec3(10.0f, 0.0f, 0.0f));
  brain->SetDefaultBlend(CameraBlendStyle::EaseInOut);
  b->Owner().SetActive(false);  // a is live again
  s.Frames(1, 0.1f);
  // The live rig is already the new target on the first frame of the blend, while the camera
  // itself is still on its way from x = 10 to 0.
  EXPECT_EQ(brain->LiveRig(), a);
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_GT(brain->Owner().Position().x, 0.0f);
}

TEST(CameraBrain, ZeroBlendTimeIsACut) {
  CameraTestScene s;
  engine::CameraBrain* brain = s.AddBrain(CameraBlendStyle::EaseInOut, 0.0f);
  s.AddRig("a", Vec3(0.0f));
  s.Frames(1, 0.1f);
  s.AddRig("b", Vec3(0.0f, 7.0f, 0.0f));
  s.Frames(1, 0.1f);
  ExpectNear(brain->Owner().Position(), Vec3(0.0f, 7.0f, 0.0f));
}

TEST(CameraBrain, FollowsWithWorldOffsetAndAimsAtTrackedPoint) {
  CameraTestScene s;
  engine::CameraBrain* brain = s.AddBrain(CameraBlendStyle::Cut, 0.0f);
  engine::GameObject* crowd = s.Scene().CreateObject("Crowd");
  crowd->SetPosition(Vec3(1.0f, 0.0f, 5.0f));
  crowd->SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));  // the offset is in world axes, not the target's
  // The rig's own position is far off, so a brain that ignored the follow target would fail
  // clearly.
  engine::VirtualCamera* rig = s.AddRig("follow", Vec3(100.0f));
  rig->SetFollow(crowd);
  rig->SetFollowOffset(Vec3(0.0f, 3.0f, -4.0f));
  rig->SetLookAt(crowd);
  rig->SetTrackedObjectOffset(Vec3(0.0f, 1.0f, 0.0f));
  s.Frames(1, 0.1f);
  // Target (1, 0, 5) plus offset (0, 3, -4) gives (1, 3, 1). Turning the offset by the target's 90
  // degrees would move x as well.
  ExpectNear(brain->Owner().Position(), Vec3(1.0f, 3.0f, 1.0f));
  // The aim point is the target plus the tracked offset, (1, 1, 5). Seen from (1, 3, 1), that is
  // the direction (0, -2, 4).
  ExpectNear(brain->Owner().Forward(), glm::normalize(Vec3(0.0f, -2.0f, 4.0f)));
  crowd->SetPosition(Vec3(1.0f, 0.0f, 9.0f));
  // One frame is enough to cover the target's whole move of 4 along z, so the follow has no lag
  // here.
  s.Frames(1, 0.1f);
  ExpectNear(brain->Owner().Position(), Vec3(1.0f, 3.0f, 5.0f));
}

TEST(CameraBrain, WithoutTargetsTakesTheRigsOwnPoseAndLens) {
  CameraTestScene s;
  engine::CameraBrain* brain = s.AddBrain(CameraBlendStyle::Cut, 0.0f);
  engine::VirtualCamera* rig = s.AddRig("fixed", Vec3(2.0f, 8.0f, -6.0f));
  rig->Owner().SetEulerAngles(Vec3(40.0f, 0.0f, 0.0f));
  rig->SetFieldOfView(35.0f);
  rig->SetFarClipPlane(250.0f);
  s.Frames(1, 0.1f);
  ExpectNear(brain->Owner().Position(), Vec3(2.0f, 8.0f, -6.0f));
  ExpectNear(brain->Owner().Forward(), rig->Owner().Forward());
  // The lens values are set on the rig but read from the Camera component beside the brain, which
  // is where they have to arrive.
  const auto* camera = brain->Owner().GetComponent<engine::Camera>();
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 35.0f);
  EXPECT_FLOAT_EQ(camera->FarClipPlane(), 250.0f);
}

TEST(CameraBrain, StaysWhereItIsWhenNoRigIsLive) {
  CameraTestScene s;
  engine::CameraBrain* brain = s.AddBrain(CameraBlendStyle::Cut, 0.0f);
  engine::VirtualCamera* rig = s.AddRig("a", Vec3(4.0f, 0.0f, 0.0f));
  s.Frames(1, 0.1f);
  // Switching off the only rig leaves none live. The camera must keep its last pose and not fall
  // back to the origin.
  rig->Owner().SetActive(false);
  s.Frames(1, 0.1f);
  ExpectNear(brain->Owner().Position(), Vec3(4.0f, 0.0f, 0.0f));
}

TEST(CameraBrain, AuthoredBlendIsReadFromContent) {
  CameraTestScene s;
  // The component types must be registered before the template is loaded, since the asset refers
  // to them by name.
  engine::RegisterCameraComponents(s.t.App().Types());
  s.t.WriteAsset("cameras/main", R"({"root": {"name": "Main Camera", "components": [
      {"type": "Camera", "FieldOfView": 50, "IsMain": true},
      {"type": "CameraBrain", "DefaultBlend": "Cut", "BlendTime": 0.5}]}})");
  engine::GameObject* o = s.Scene().Instantiate(s.t.App().Assets().LoadTemplate("cameras/main"));
  ASSERT_NE(o, nullptr);
  const auto* brain = o->GetComponent<engine::CameraBrain>();
  const auto* camera = o->GetComponent<engine::Camera>();
  // Both pointers are dereferenced below, so a missing component has to stop the test here.
  ASSERT_TRUE(brain && camera);
  EXPECT_EQ(brain->DefaultBlend(), CameraBlendStyle::Cut);
  EXPECT_FLOAT_EQ(brain->BlendTime(), 0.5f);
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 50.0f);
}

TEST(CameraBrain, NegativeAuthoredBlendTimeIsAContentError) {
  CameraTestScene s;
  engine::RegisterCameraComponents(s.t.App().Types());
  s.t.WriteAsset("cameras/bad", R"({"root": {"name": "Main Camera", "components": [
      {"type": "CameraBrain", "BlendTime": -1}]}})");
  try {
    // The value is rejected while loading, before an object is instantiated. FAIL() is reached
    // only if nothing is thrown.
    s.t.App().Assets().LoadTemplate("cameras/bad");
    FAIL() << "expected a content error";
  } catch (const engine::ContentError& e) {
    // The error has to lead an author to the spot: the asset name as passed to the loader, the
    // object's name, and the component type and field joined by a dot.
    EXPECT_EQ(e.File(), "cameras/bad");
    EXPECT_EQ(e.Object(), "Main Camera");
    EXPECT_EQ(e.Field(), "CameraBrain.BlendTime");
  }
}

}  // namespace
