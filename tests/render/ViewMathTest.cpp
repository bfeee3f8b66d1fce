/*
 * Checks the maths that links window, game screen and world. The first test fits the game's view
 * into windows of several shapes, and the second turns window points into game pixels through such
 * a view. The third sends world points through the view and projection matrices and compares the
 * pixels with the camera's own answer.
 */
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "render/ViewMath.h"
#include "support/TestApp.h"

namespace {

TEST(Letterbox, KeepsTheGameAspectWithBarsOnTheLongSide) {
  struct Case {
    int w, h;
    render::PixelViewport expected;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},      // exactly the game's shape
      {1080, 960, {270, 0, 540, 960}},   // wide: bars left and right
      {540, 1200, {0, 120, 540, 960}},   // tall: bars above and below
      {1, 1, {0, 0, 1, 1}},              // never empty
      {0, 0, {0, 0, 1, 1}},              // a minimised window
  };
  for (const Case& c : cases) {
    // The aspect is width over height. At 1080 x 960 the full height allows 960 * 9 / 16 = 540
    // across, and the other 540 splits into two bars of 270.
    const render::PixelViewport v = render::LetterboxViewport(c.w, c.h, 9.0f / 16.0f);
    EXPECT_EQ(v.x, c.expected.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.expected.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.width, c.expected.width) << c.w << "x" << c.h;
    EXPECT_EQ(v.height, c.expected.height) << c.w << "x" << c.h;
  }
}

TEST(PointerMapping, WindowPointsBecomeGamePixelsFromTheBottomLeft) {
  // The view is half the game's size each way, so one window point spans two game pixels.
  const render::PixelViewport view{270, 0, 540, 960};  // a 1080 x 960 window
  const engine::Vec2 game(1080.0f, 1920.0f);
  // The view's top-left corner, its centre, its bottom-right corner, then a point on a bar.
  EXPECT_EQ(render::WindowToGameScreen({270.0f, 0.0f}, 960, view, game), engine::Vec2(0.0f, 1920.0f));
  EXPECT_EQ(render::WindowToGameScreen({540.0f, 480.0f}, 960, view, game), engine::Vec2(540.0f, 960.0f));
  EXPECT_EQ(render::WindowToGameScreen({810.0f, 960.0f}, 960, view, game), engine::Vec2(1080.0f, 0.0f));
  // x = 10 lies on the left bar and is held to the view's edge, 0; y still maps as usual, (960 -
  // 240) * 2 = 1440.
  EXPECT_EQ(render::WindowToGameScreen({10.0f, 240.0f}, 960, view, game), engine::Vec2(0.0f, 1440.0f));
}

// The drawn picture and the game's own projection (taps, indicators) must agree.
TEST(Projection, PutsWorldPointsWhereTheCameraSaysTheyAre) {
  testing_support::TestApp t;
  // The screen needs the same shape as the aspect given to the matrix below, or the two
  // projections would differ.
  t.App().Service<engine::Screen>().SetSize({1080.0f, 1920.0f});
  engine::GameObject* o = t.Scene().CreateObject("Camera");
  auto* camera = o->AddComponent<engine::Camera>();
  camera->SetFieldOfView(50.0f);
  o->SetPosition({2.0f, 14.0f, -20.0f});
  o->SetEulerAngles({35.0f, 10.0f, 0.0f});
  // The rightmost matrix acts first: world to camera, then camera to clip space.
  const glm::mat4 m = render::ProjectionMatrix(50.0f, 1080.0f / 1920.0f, 0.3f, 1000.0f) *
                      render::ViewMatrix(o->Position(), o->Rotation());
  for (const engine::Vec3 world : {engine::Vec3(0.0f), engine::Vec3(3.0f, 1.0f, 2.0f), engine::Vec3(-4.0f, 0.5f, -8.0f)}) {
    const glm::vec4 clip = m * glm::vec4(world, 1.0f);
    // A point at or behind the camera has no valid place on screen, and the division by w below
    // needs w above zero.
    ASSERT_GT(clip.w, 0.0f);
    // Dividing by w gives -1 to 1, which is shifted to 0 to 1 and scaled: x = 0 lands on pixel
    // 540. y is not flipped, since game pixels also count from the bottom.
    const engine::Vec2 pixels = (engine::Vec2(clip) / clip.w + 1.0f) * 0.5f * engine::Vec2(1080.0f, 1920.0f);
    const engine::Vec3 expected = camera->WorldToScreen(world);
    EXPECT_NEAR(pixels.x, expected.x, 0.05f);
    EXPECT_NEAR(pixels.y, expected.y, 0.05f);
    EXPECT_NEAR(clip.w, expected.z, 1e-3f) << "depth in front of the camera";
  }
}

}  // namespace
