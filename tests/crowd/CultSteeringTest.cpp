#include <cmath>

#include "crowd/ClientCultController.h"
#include "crowd/CrowdSceneTest.h"

namespace {

using testing_support::CrowdSceneTest;

class CultSteeringTest : public CrowdSceneTest {
 protected:
  // Presses at press, drags to drag for steps physics steps; returns the root's move.
  engine::Vec3 Drag(engine::Vec2 press, engine::Vec2 drag, int steps) {
    Steps(1, press);
    const engine::Vec3 before = PlayerCult().Owner().Position();
    Steps(steps, drag);
    const engine::Vec3 moved = PlayerCult().Owner().Position() - before;
    Steps(1);
    return moved;
  }
};

TEST_F(CultSteeringTest, UpwardDragWalksAwayFromATiltedCameraAtOneSpeedWhateverTheDragLength) {
  StartCrowdBattle();
  FixMainCamera(engine::Vec3(35.0f, 0.0f, 0.0f));
  const engine::Vec3 shortDrag = Drag({500, 500}, {500, 510}, 10);
  const engine::Vec3 longDrag = Drag({500, 500}, {500, 800}, 10);

  // (0, 1, 1) through a camera pitched 35 degrees down: up and forward both lean to +z.
  const float perStep = 6.0f * 0.02f * (std::cos(glm::radians(35.0f)) + std::sin(glm::radians(35.0f)));
  EXPECT_NEAR(shortDrag.z, 10 * perStep, 1e-3f);
  EXPECT_NEAR(longDrag.z, 10 * perStep, 1e-3f);
  EXPECT_NEAR(shortDrag.x, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(shortDrag.y, 0.0f) << "steering never changes the height";
}

TEST_F(CultSteeringTest, CameraLookingStraightDownStillWalksAlongItsUpAxis) {
  StartCrowdBattle();
  FixMainCamera(engine::Vec3(90.0f, 0.0f, 0.0f));
  const engine::Vec3 up = Drag({500, 500}, {500, 600}, 10);
  const engine::Vec3 right = Drag({500, 500}, {600, 500}, 10);
  EXPECT_NEAR(up.z, 10 * 6.0f * 0.02f, 1e-3f);
  EXPECT_NEAR(up.x, 0.0f, 1e-4f);
  EXPECT_NEAR(right.x, 10 * 6.0f * 0.02f, 1e-3f);
  EXPECT_NEAR(right.z, 0.0f, 1e-4f);
}

TEST_F(CultSteeringTest, FingerHeldAtItsPressPointRaisesZeroDragsAndDoesNotMove) {
  StartCrowdBattle();
  std::vector<engine::Vec2> drags;
  zurlings::ClientCultController::Instance()->OnControllerMoveObservers.Add(
      [&](engine::Vec2 d) { drags.push_back(d); });
  const engine::Vec3 moved = Drag({400, 300}, {400, 300}, 5);
  EXPECT_EQ(moved, engine::Vec3(0.0f));
  ASSERT_EQ(drags.size(), 6u) << "one drag per physics step while held";
  for (engine::Vec2 d : drags) EXPECT_EQ(d, engine::Vec2(0.0f));
}

TEST_F(CultSteeringTest, HeldOrBossFightCrowdIgnoresTheDrag) {
  StartCrowdBattle();
  PlayerCult().Engage();
  EXPECT_EQ(Drag({500, 500}, {500, 700}, 5), engine::Vec3(0.0f));
  PlayerCult().DisEngage();
  PlayerCult().SetIsBossFightMode(true);
  EXPECT_EQ(Drag({500, 500}, {500, 700}, 5), engine::Vec3(0.0f));
}

// A press in a frame that runs no physics step used to be lost, so the drag was
// measured from the previous press point and the crowd ran off the wrong way.
TEST_F(CultSteeringTest, PressInAFrameWithoutAPhysicsStepStartsTheDrag) {
  StartCrowdBattle();
  FixMainCamera(engine::Vec3(90.0f, 0.0f, 0.0f));
  Drag({100, 100}, {100, 100}, 2);  // an old press far away

  engine::Input& input = App().GetInput();
  input.BeginFrame();
  input.FeedPointer({500, 500}, true);
  App().Frame(0.001f);  // too short for a step: nobody sees the press in a step
  const engine::Vec3 before = PlayerCult().Owner().Position();
  Steps(5, engine::Vec2(600, 500));  // drag to the right of the new press
  const engine::Vec3 moved = PlayerCult().Owner().Position() - before;

  EXPECT_EQ(zurlings::ClientCultController::Instance()->StartPos(), engine::Vec2(500, 500));
  EXPECT_GT(moved.x, 0.5f);
  EXPECT_NEAR(moved.z, 0.0f, 1e-4f) << "the old press point would have sent the crowd up and right";
}

}  // namespace
