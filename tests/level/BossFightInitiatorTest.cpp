/*
 * Checks the arena gate on its own: it waits one second, sinks its block for two while the opening
 * camera shot is shown, then hides the shot and calls back once. The fixture spawns the arena and
 * steps frames of a fixed length, so the phases are checked by counting frames. The last test
 * builds a gate with no block and expects it to take the same three seconds.
 */
#include <gtest/gtest.h>

#include "characters/GameContentApp.h"
#include "level/BossFightInitiator.h"
#include "platform/camera/VirtualCamera.h"

namespace {

using testing_support::GameContentApp;
using testing_support::kExactFrame;
using zurlings::BossFightInitiator;

// The cast drops the fraction, so the count can fall a frame short of the time; tests that must
// see the end of the sinking add one frame.
int FramesFor(float seconds) { return static_cast<int>(seconds / kExactFrame); }

class ArenaGateTest : public ::testing::Test {
 protected:
  ArenaGateTest() : m_Arena(*m_Content.Spawn("boss/BossArena", {0, 0, 40}).GetComponent<BossFightInitiator>()) {
    m_Content.Frames(1);
  }
  bool ShotShown() const { return m_Arena.AreaOpenCam()->IsActiveAndEnabled(); }
  float BlockHeight() const { return m_Arena.BlockCollider()->Position().y; }

  // Must stay declared before m_Arena: members are built in declaration order, and the reference
  // comes from this object's Spawn call.
  GameContentApp m_Content;
  BossFightInitiator& m_Arena;
};

TEST_F(ArenaGateTest, PublishesItselfAndHidesTheShotUntilTheArenaOpens) {
  EXPECT_EQ(BossFightInitiator::Instance(), &m_Arena);
  EXPECT_FALSE(ShotShown());
  m_Content.Scene().DestroyImmediate(&m_Arena.Owner());
  EXPECT_EQ(BossFightInitiator::Instance(), nullptr);
}

TEST_F(ArenaGateTest, BlockWaitsASecondThenSinksForTwoUnderTheShot) {
  const float closed = BlockHeight();
  int calls = 0;
  m_Arena.OpenArena([&calls] { ++calls; });
  m_Content.Frames(FramesFor(1.0f));
  EXPECT_TRUE(ShotShown());
  EXPECT_FLOAT_EQ(BlockHeight(), closed) << "still waiting";

  m_Content.Frames(FramesFor(1.0f));
  EXPECT_LT(BlockHeight(), closed);
  EXPECT_GT(BlockHeight(), BossFightInitiator::kSunkHeight);
  EXPECT_EQ(calls, 0);

  m_Content.Frames(FramesFor(1.0f) + 1);
  EXPECT_FLOAT_EQ(BlockHeight(), BossFightInitiator::kSunkHeight);
  EXPECT_FALSE(ShotShown());
  EXPECT_EQ(calls, 1);
  m_Content.Frames(FramesFor(1.0f));
  EXPECT_EQ(calls, 1) << "called once";
}

TEST_F(ArenaGateTest, OpeningWithoutACallbackOpensTheArenaAndCallsNothing) {
  m_Arena.OpenArena(nullptr);
  m_Content.Frames(FramesFor(3.0f) + 1);
  EXPECT_FLOAT_EQ(BlockHeight(), BossFightInitiator::kSunkHeight);
  EXPECT_FALSE(ShotShown());
}

TEST(ArenaGate, WithoutABlockOpensAfterTheSameTime) {
  testing_support::TestApp t;
  testing_support::InstallWholeGame(t);
  t.WriteAsset("boss/Bare", R"({"root": {"name": "Bare", "components": [{"type": "BossFightInitiator"}]}})");
  t.Scene().Instantiate(t.App().Assets().LoadTemplate("boss/Bare"));
  bool open = false;
  BossFightInitiator::Instance()->OpenArena([&open] { open = true; });
  // Brackets the three seconds: still closed after 2.9, open by 3.1.
  t.Frames(FramesFor(2.9f), kExactFrame);
  EXPECT_FALSE(open);
  t.Frames(FramesFor(0.2f), kExactFrame);
  EXPECT_TRUE(open);
}

}  // namespace
