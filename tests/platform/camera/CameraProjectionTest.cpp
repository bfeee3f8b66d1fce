/*
 * Checks how a camera maps world points to pixels with a depth, maps them back, and casts rays
 * through pixels. The projection tests pose a camera through AddCamera and compare its answers
 * with hand-worked values, with its own inverse or with a second camera. Pixels count from the
 * lower left corner, and z carries the depth along the view. The last two tests turn to the camera
 * a scene names as main and to the screen size a camera reports. Each test builds its own
 * application, so a screen size set in one does not reach another.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestScene.h"
#include "platform/camera/Screen.h"

namespace {

using camera_testing::CameraTestScene;
using engine::Vec2;
using engine::Vec3;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Euler angles and field of view are in degrees. The pose is set on the object before the camera
// joins it.
engine::Camera* AddCamera(CameraTestScene& s, Vec3 position, Vec3 euler, float fov) {
  engine::GameObject* o = s.Scene().CreateObject("Camera");
  o->SetPosition(position);
  o->SetEulerAngles(euler);
  auto* camera = o->AddComponent<engine::Camera>();
  camera->SetFieldOfView(fov);
  return camera;
}

struct RoundTrip {
  Vec3 cameraPosition;
  Vec3 cameraEuler;
  float fov;
  Vec2 screen;
  Vec3 world;
};

TEST(CameraProjection, WorldToScreenToWorldComesBack) {
  const RoundTrip cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 60, {1080, 1920}, {0, 0, 10}},
      {{0, 0, 0}, {0, 0, 0}, 60, {1080, 1920}, {3, -2, 7}},
      {{0, 12, -10}, {45, 0, 0}, 40, {1080, 1920}, {1.5f, 0, 2}},
      {{5, 3, 5}, {20, 210, 0}, 75, {1920, 1080}, {-4, 1, -8}},
      {{0, 0, 0}, {0, 0, 0}, 60, {1080, 1920}, {1, 2, -5}},  // behind the camera
  };
  for (const RoundTrip& c : cases) {
    CameraTestScene s;
    s.t.App().Service<engine::Screen>().SetSize(c.screen);
    engine::Camera* camera = AddCamera(s, c.cameraPosition, c.cameraEuler, c.fov);
    // z holds the depth, which ScreenToWorld needs to pick one point along the pixel's line of
    // sight. In the last case it is -5, so the way back must also cope with a negative depth.
    const Vec3 screen = camera->WorldToScreen(c.world);
    ExpectNear(camera->ScreenToWorld(screen), c.world, 1e-3f);
  }
}

TEST(CameraProjection, ATakenProjectionGivesTheCamerasPointsAndKeepsThePoseItWasTakenAt) {
  CameraTestScene s;
  s.t.App().Service<engine::Screen>().SetSize({1920, 1080});
  engine::Camera* camera = AddCamera(s, Vec3(5, 3, 5), Vec3(20, 210, 0), 75);
  const engine::ScreenProjection projection = camera->Projection();
  // The third point is the camera's own position, where the depth is zero; the taken projection
  // must agree even there.
  const Vec3 points[] = {{-4, 1, -8}, {0, 0, 0}, {5, 3, 5}, {1, 2, 30}};
  for (const Vec3& p : points) EXPECT_EQ(projection.WorldToScreen(p), camera->WorldToScreen(p)) << "bit for bit";

  const Vec3 before = projection.WorldToScreen(points[0]);
  camera->Owner().SetPosition(Vec3(0, 0, 0));
  EXPECT_EQ(projection.WorldToScreen(points[0]), before);
  // Shows that the move does change the live camera's answer, so the equality above means
  // something.
  EXPECT_NE(camera->WorldToScreen(points[0]), before);
}

TEST(CameraProjection, ScreenCentreAndEdgesMatchTheFieldOfView) {
  CameraTestScene s;
  engine::Camera* camera = AddCamera(s, Vec3(0.0f), Vec3(0.0f), 60.0f);
  ExpectNear(camera->WorldToScreen(Vec3(0.0f, 0.0f, 10.0f)), Vec3(540.0f, 960.0f, 10.0f), 1e-3f);
  const float halfHeight = 10.0f * std::tan(glm::radians(30.0f));
  ExpectNear(camera->WorldToScreen(Vec3(0.0f, halfHeight, 10.0f)), Vec3(540.0f, 1920.0f, 10.0f), 1e-2f);
  const float halfWidth = halfHeight * 1080.0f / 1920.0f;
  ExpectNear(camera->WorldToScreen(Vec3(-halfWidth, -halfHeight, 10.0f)), Vec3(0.0f, 0.0f, 10.0f), 1e-2f);
}

// The lens may change between two frames (the camera brain blends the field of view,
// and the screen may turn): each projection is, bit for bit, that of a camera that
// always had the lens and screen of that moment.
TEST(CameraProjection, EachProjectionUsesTheFieldOfViewAndScreenOfItsMoment) {
  CameraTestScene s;
  engine::Screen& screen = s.t.App().Service<engine::Screen>();
  engine::Camera* camera = AddCamera(s, Vec3(5, 3, 5), Vec3(20, 210, 0), 60.0f);
  const Vec3 point(-4.0f, 1.0f, -8.0f);
  struct Moment {
    float fov;
    Vec2 size;
  };
  // The first six moments change only the lens or only the screen from one to the next, so a
  // projection kept from before shows whichever change it missed. 60.000004 is the float right
  // after 60, which a comparison with a tolerance would take for no change.
  const Moment moments[] = {{60, {1080, 1920}}, {40, {1080, 1920}}, {40, {1920, 1080}}, {60, {1920, 1080}},
                            {60.000004f, {1920, 1080}}, {500, {1920, 1080}}, {179, {1080, 1920}}};
  for (const Moment& m : moments) {
    camera->SetFieldOfView(m.fov);
    screen.SetSize(m.size);
    const Vec3 seen = camera->WorldToScreen(point);
    EXPECT_EQ(camera->Projection().WorldToScreen(point), seen) << m.fov;
    // A new camera that has not projected anything yet gives the reference answer for this moment.
    engine::Camera* always = AddCamera(s, Vec3(5, 3, 5), Vec3(20, 210, 0), m.fov);
    EXPECT_EQ(always->WorldToScreen(point), seen) << m.fov;
    EXPECT_EQ(always->ScreenToWorld(seen), camera->ScreenToWorld(seen)) << m.fov;
  }
}

// The camera sits at height 10 looking down, so height 4 gives depth 10 - 4 = 6 and height 13
// gives -3. A point at height 10 has depth zero, where a plain perspective division would break
// down, yet x and y must stay finite.
TEST(CameraProjection, DepthIsDistanceAlongForwardAndNegativeBehind) {
  CameraTestScene s;
  engine::Camera* camera = AddCamera(s, Vec3(0.0f, 10.0f, 0.0f), Vec3(90.0f, 0.0f, 0.0f), 60.0f);  // looks down
  EXPECT_NEAR(camera->WorldToScreen(Vec3(2.0f, 4.0f, 1.0f)).z, 6.0f, 1e-4f);
  EXPECT_NEAR(camera->WorldToScreen(Vec3(0.0f, 13.0f, 0.0f)).z, -3.0f, 1e-4f);
  const Vec3 inPlane = camera->WorldToScreen(Vec3(1.0f, 10.0f, 0.0f));
  EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y));
}

TEST(CameraProjection, RayThroughTheScreenCentreGoesAlongForward) {
  CameraTestScene s;
  engine::Camera* camera = AddCamera(s, Vec3(1.0f, 6.0f, -3.0f), Vec3(35.0f, 20.0f, 0.0f), 60.0f);
  const engine::Ray ray = camera->ScreenPointToRay(Vec2(540.0f, 960.0f));
  const Vec3 forward = camera->Owner().Forward();
  ExpectNear(ray.direction, forward, 1e-5f);
  // The ray starts on the near clip plane, not at the camera's position.
  ExpectNear(ray.origin, camera->Owner().Position() + forward * camera->NearClipPlane(), 1e-4f);
}

TEST(CameraProjection, RayThroughAPixelHitsWhatProjectsThere) {
  CameraTestScene s;
  engine::Camera* camera = AddCamera(s, Vec3(0.0f, 8.0f, -8.0f), Vec3(45.0f, 0.0f, 0.0f), 60.0f);
  const Vec3 target(2.0f, 0.0f, 1.0f);
  const Vec3 screen = camera->WorldToScreen(target);
  const engine::Ray ray = camera->ScreenPointToRay(Vec2(screen.x, screen.y));
  const Vec3 toTarget = target - ray.origin;
  // Walking the straight-line distance reaches the target only if the direction has unit length
  // and points at it.
  ExpectNear(ray.GetPoint(glm::length(toTarget)), target, 1e-3f);
}

engine::Camera* AddCamera(engine::Scene& scene) { return scene.CreateObject("Camera")->AddComponent<engine::Camera>(); }

TEST(CameraMain, IsTheFirstActiveCameraMarkedMainWithOrWithoutTheCameraSystem) {
  for (const bool withSystem : {true, false}) {
    // CameraTestScene always installs the system, so this test starts from a plain TestApp to
    // cover both cases.
    testing_support::TestApp t;
    if (withSystem) engine::InstallCameraSystem(t.App());
    engine::Scene& scene = t.App().LoadEmptyScene();
    EXPECT_EQ(engine::Camera::Main(scene), nullptr);
    AddCamera(scene)->SetMain(false);  // a minimap
    AddCamera(scene)->Owner().SetActive(false);
    // Neither earlier camera qualifies, and this one needs no SetMain(true): a new camera counts
    // as main.
    engine::Camera* main = AddCamera(scene);
    engine::Camera* second = AddCamera(scene);
    EXPECT_EQ(engine::Camera::Main(scene), main) << "with system " << withSystem;
    main->SetEnabled(false);
    EXPECT_EQ(engine::Camera::Main(scene), second) << "with system " << withSystem;
  }
}

TEST(CameraScreen, SizeFollowsTheScreenServiceAndStaysPositive) {
  CameraTestScene s;
  engine::Camera* camera = AddCamera(s, Vec3(0.0f), Vec3(0.0f), 60.0f);
  EXPECT_EQ(camera->ScreenSize(), Vec2(1080.0f, 1920.0f));
  s.t.App().Service<engine::Screen>().SetSize(Vec2(800.0f, 0.0f));
  // A height of 0 is reported as 1, so a width-to-height ratio taken from it stays finite.
  EXPECT_EQ(camera->ScreenSize(), Vec2(800.0f, 1.0f));
}

}  // namespace
