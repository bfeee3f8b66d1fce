#include "crowd/CrowdSceneTest.h"
#include "crowd/ShrinkArea.h"
#include "crowd/TriggerHandler.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace {

using testing_support::CrowdSceneTest;
using zurlings::ShrinkArea;

// Level 0's arena alone (the rest of its content taken out), made 10 wide with an end
// marker 4 wide and a 30 s shrink from the global parameters: 0.2 scale units a second.
class ShrinkAreaTest : public CrowdSceneTest {
 protected:
  void StartWithArena() {
    LoadGame();  // the level loader places level 0 in the first frame; it runs from the next
    {
      engine::GameObject& level = ObjectNamed("Gameplay 0 Variant");
      for (size_t i = level.ChildCount(); i-- > 0;) {
        engine::GameObject* child = level.GetChild(i);
        if (child->Name() != "ShrinkArea" && child->Name() != "ArenaEnd" && child->Name() != "RivalCult0")
          Scene().DestroyImmediate(child);
      }
      m_Arena = &ComponentOn<ShrinkArea>("ShrinkArea");
      m_Arena->Owner().SetLocalScale(engine::Vec3(10.0f, 1.0f, 10.0f));
      ObjectNamed("ArenaEnd").SetLocalScale(engine::Vec3(4.0f));
      Globals().OverrideGlobalShrinkDefault = true;
      Globals().ShrinkDuration = 30.0f;
    }
    ReadyBoard(3);  // Battle needs Zurlings on the board and the merge tutorial done
    ASSERT_TRUE(ButtonNamed("BattleButton").Click());
    // The arena starts shrinking on its first frame, once the battle field shows.
    ASSERT_TRUE(StepUntil([this] { return m_Arena->IsShrinking(); }, 1.0f));
    m_Start = Now() - kStep;
    Wait(1.1f);
    ASSERT_FALSE(zurlings::GameController::Instance()->Engage) << "the battle should have started";
  }
  ShrinkArea& Arena() { return *m_Arena; }
  float ScaleX() { return m_Arena->Owner().LocalScale().x; }
  float Now() { return static_cast<float>(App().Clock().TimeSinceStart()); }
  // Waits until the arena's shrinking time (from its first frame) reaches seconds.
  void WaitUntilShrinkTime(float seconds) { Wait(seconds - (Now() - m_Start)); }

  ShrinkArea* m_Arena = nullptr;
  float m_Start = 0.0f;
};

TEST_F(ShrinkAreaTest, ShrinkingSpeedIsTheScaleDifferenceOverTheDuration) {
  StartWithArena();
  EXPECT_FLOAT_EQ(Arena().ShrinkDuration(), 30.0f) << "the global duration overrides the template's";
  EXPECT_NEAR(Arena().ScaleVelocity(), 0.2f, 1e-5f);
  EXPECT_TRUE(Arena().IsShrinking());
  EXPECT_LT(ScaleX(), 10.0f);
  EXPECT_EQ(Arena().Owner().LocalScale().y, 1.0f) << "the height is not shrunk";
}

TEST_F(ShrinkAreaTest, PausedTwelveSecondsInTheShrinkEndsEighteenSecondsAfterTheResume) {
  StartWithArena();
  WaitUntilShrinkTime(12.0f);
  Arena().Engage();
  const float pausedAt = ScaleX();
  const engine::Vec3 pausedPos = Arena().Owner().Position();
  Wait(5.0f);
  EXPECT_EQ(ScaleX(), pausedAt) << "a pause keeps the progress";
  EXPECT_EQ(Arena().Owner().Position(), pausedPos);
  EXPECT_FALSE(Arena().IsShrinking());

  Arena().DisEngage();
  Wait(18.0f - 0.2f);
  EXPECT_TRUE(Arena().IsShrinking());
  EXPECT_GT(ScaleX(), 4.0f);
  Wait(0.3f);
  EXPECT_FALSE(Arena().IsShrinking());
  EXPECT_FLOAT_EQ(ScaleX(), 4.0f);
  EXPECT_FLOAT_EQ(Arena().Owner().LocalScale().z, 4.0f);
  EXPECT_LT(engine::Distance(Arena().Owner().Position(), ObjectNamed("ArenaEnd").Position()), 1e-4f);
}

TEST_F(ShrinkAreaTest, PushMovesACrowdTowardsTheArenaInTheGroundPlaneAtTheShrinkingSpeed) {
  StartWithArena();
  zurlings::Cult& crowd = PlayerCult();
  crowd.Owner().SetPosition(Arena().Owner().Position() + engine::Vec3(6.0f, 0.0f, 8.0f));
  Steps(1);
  const engine::Vec3 before = crowd.Owner().Position();
  const engine::Vec3 centre = Arena().Owner().Position();
  engine::Collision touch;
  touch.gameObject = &crowd.Owner();
  touch.collider = crowd.Owner().GetComponent<engine::Collider>();
  Arena().OnColl(touch);
  Steps(1);
  const engine::Vec3 moved = crowd.Owner().Position() - before;
  // 0.2 per second * 0.02 s * the template's push strength (2), towards the centre.
  const engine::Vec3 towards = engine::SafeNormalize(engine::Vec3(centre.x - before.x, 0.0f, centre.z - before.z));
  EXPECT_NEAR(glm::length(moved), 0.2f * kStep * 2.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(engine::SafeNormalize(moved), towards), 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(moved.y, 0.0f);
  EXPECT_TRUE(Logged("OkayMan!"));
}

TEST_F(ShrinkAreaTest, CrowdWalkingIntoAWallIsPushedBackAndAStrayTouchingItIsNot) {
  StartWithArena();
  engine::GameObject& wall = ObjectNamed("WallEast");
  zurlings::Zurling& stray =
      *Place("characters/zurlings/Fernling", wall.Position() + engine::Vec3(-0.5f, 0.0f, 8.0f)).GetComponent<zurlings::Zurling>();
  stray.SetIsStray(true);
  Wait(0.2f);
  EXPECT_FALSE(Logged("OkayMan!")) << "a stray's contact is relayed but pushes nothing";

  // The crowd walks east (as steering moves it) until it presses on the wall.
  zurlings::Cult& crowd = PlayerCult();
  crowd.Owner().SetPosition(engine::Vec3(wall.Position().x - 8.0f, crowd.Owner().Position().y, wall.Position().z));
  engine::Rigidbody& body = *crowd.Owner().GetComponent<engine::Rigidbody>();
  ASSERT_TRUE(StepUntil(
      [&] {
        body.MovePosition(crowd.Owner().Position() + engine::Vec3(0.1f, 0.0f, 0.0f));
        return Logged("OkayMan!");
      },
      4.0f));
  const float pressed = crowd.Owner().Position().x;
  EXPECT_LT(pressed, wall.Position().x);
  Wait(0.5f);
  EXPECT_LT(crowd.Owner().Position().x, pressed) << "pushed back towards the arena";
}

}  // namespace
