#include "merge/BoardTest.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"

namespace {

class BoardViewTest : public testing_support::BoardTest {};

// The level's trainers are placed on the first frame; none of their cameras may take
// the view, or the board would open with a two-second sweep in from the battle field.
TEST_F(BoardViewTest, TheBoardOpensOnItsOwnCameraWithoutASweep) {
  App().LoadScene(0);
  engine::GameObject& boardCamera = ObjectNamed("BoardCamera");
  for (int frame = 0; frame < 5; ++frame) {
    Frame();
    engine::Camera* camera = engine::Camera::Main(Scene());
    ASSERT_NE(camera, nullptr);
    const engine::CameraBrain* brain = camera->Owner().GetComponent<engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    const engine::VirtualCamera* live = brain->LiveRig();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(&live->Owner(), &boardCamera) << "frame " << frame;
    EXPECT_FALSE(brain->IsBlending()) << "frame " << frame;
    EXPECT_LT(glm::length(camera->Owner().Position() - boardCamera.Position()), 1e-3f) << "frame " << frame;
  }
}

}  // namespace
