/*
 * Tests the two-sided beam between a player marker and a boss marker: where its parts stand, how
 * long and thick they are, and how they turn. The fixture spawns the game's template, ties its
 * ends to the markers and runs one frame. Tests change sliders or markers and then run another
 * frame, because the parts take up new values only when the beam updates. Values read straight
 * from the setters need no frame.
 */
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "characters/GameContentApp.h"
#include "level/LazerAttackController.h"

namespace {

using engine::Vec3;
using testing_support::GameContentApp;
using zurlings::LazerAttackController;

constexpr float kTolerance = 1e-4f;

// A part of the beam the template must author.
const engine::GameObject& Part(const engine::GameObject* part) {
  // Throwing ends the test at once with a clear message, where a null part would otherwise be
  // dereferenced.
  if (!part) throw std::runtime_error("the beam template lacks a part");
  return *part;
}

// The game's beam template between two markers 10 m apart along x, run for a frame.
class BeamTest : public ::testing::Test {
 protected:
  BeamTest()
      : m_Beam(*m_Content.Spawn("boss/BossBeam").GetComponent<LazerAttackController>()),
        m_PlayerSide(*m_Content.Scene().CreateObject("PlayerHand")),
        m_BossSide(*m_Content.Scene().CreateObject("BossHand")) {
    m_PlayerSide.SetPosition(kStart);
    m_BossSide.SetPosition(kEnd);
    m_Beam.StarFlowUpTrans = &m_PlayerSide;
    m_Beam.EndFlowUpTrans = &m_BossSide;
    // This frame lets the beam place its parts between the markers before a test reads them.
    m_Content.Frames(1);
  }

  // The length lies on the z axis; x and y carry the thickness.
  float WaterLength() const { return Part(m_Beam.Water()).LocalScale().z; }
  float FireLength() const { return Part(m_Beam.Fire()).LocalScale().z; }
  static void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, kTolerance) << actual.x << " " << actual.y << " " << actual.z;
  }

  static constexpr Vec3 kStart{-5.0f, 1.0f, 2.0f};
  static constexpr Vec3 kEnd{5.0f, 1.0f, 2.0f};
  // Has to stay the first member. The references below are bound to objects made from it, and
  // members are initialised in the order of their declaration.
  GameContentApp m_Content;
  LazerAttackController& m_Beam;
  engine::GameObject& m_PlayerSide;
  engine::GameObject& m_BossSide;
};

TEST_F(BeamTest, AtHalfBothBeamsAreAsLongAndMeetHalfway) {
  EXPECT_FLOAT_EQ(m_Beam.PositionSlider(), 0.5f);
  // The markers differ only in x, from -5 to 5, which gives the 10 m, the direction (1, 0, 0) and
  // the middle at x = 0.
  EXPECT_NEAR(m_Beam.StartToEndDistance(), 10.0f, kTolerance);
  ExpectNear(m_Beam.StartToEndDirection(), {1, 0, 0});
  ExpectNear(m_Beam.MiddlePos(), {0, 1, 2});
  ExpectNear(Part(m_Beam.MiddleParticle()).Position(), {0, 1, 2});
  ExpectNear(Part(m_Beam.Water()).Position(), kStart);
  ExpectNear(Part(m_Beam.Fire()).Position(), kEnd);
  // Each beam's z scale is half its share, since the models reach twice their z scale.
  EXPECT_NEAR(WaterLength(), 2.5f, kTolerance);
  EXPECT_NEAR(FireLength(), 2.5f, kTolerance);
}

TEST_F(BeamTest, EachBeamReachesBackTowardsTheMeetingPoint) {
  // The water beam looks away from the boss, so its backward axis runs to the end.
  ExpectNear(Part(m_Beam.Water()).Forward(), {-1, 0, 0});
  ExpectNear(Part(m_Beam.Fire()).Forward(), {1, 0, 0});
}

TEST_F(BeamTest, AtOneTheWaterBeamSpansTheWholeWayAndAtZeroTheFireBeam) {
  m_Beam.SetPositionSlider(1.0f);
  m_Content.Frames(1);
  // The water beam's share is now all 10 m, so its z scale is 5, and the fire beam shrinks to 0.
  EXPECT_NEAR(WaterLength(), 5.0f, kTolerance);
  EXPECT_NEAR(FireLength(), 0.0f, kTolerance);
  ExpectNear(m_Beam.MiddlePos(), kEnd);

  m_Beam.SetPositionSlider(0.0f);
  m_Content.Frames(1);
  EXPECT_NEAR(WaterLength(), 0.0f, kTolerance);
  EXPECT_NEAR(FireLength(), 5.0f, kTolerance);
  ExpectNear(m_Beam.MiddlePos(), kStart);
}

// One value below the range, one inside and one above go through each setter. The stored value is
// read back at once, so the clamping happens in the setter and not in the next frame.
TEST_F(BeamTest, SettersClampToTheUnitRange) {
  struct Case {
    float set;
    float stored;
  };
  for (const Case c : {Case{-0.5f, 0.0f}, Case{0.25f, 0.25f}, Case{1.5f, 1.0f}}) {
    m_Beam.SetPositionSlider(c.set);
    m_Beam.SetShootSlider(c.set);
    m_Beam.SetLazerDiameter(c.set);
    EXPECT_EQ(m_Beam.PositionSlider(), c.stored) << c.set;
    EXPECT_EQ(m_Beam.ShootSlider(), c.stored) << c.set;
    EXPECT_EQ(m_Beam.LazerDiameter(), c.stored) << c.set;
  }
}

TEST_F(BeamTest, DiameterScalesTheThicknessAndShootTheLength) {
  // Read before the diameter changes. At full diameter the water beam is exactly this thick, as
  // the check below shows.
  const float thickness = m_Beam.InitialScale;
  EXPECT_GT(thickness, 0.0f) << "taken from the water beam's authored scale";
  EXPECT_NEAR(Part(m_Beam.Water()).LocalScale().x, thickness, kTolerance);

  m_Beam.SetLazerDiameter(0.0f);
  // At the middle position each z scale is 2.5, and half of that is the 1.25 expected below. The
  // zero diameter flattens x and y without touching the length.
  m_Beam.SetShootSlider(0.5f);
  m_Content.Frames(1);
  for (const engine::GameObject* beam : {m_Beam.Water(), m_Beam.Fire()}) {
    const Vec3 scale = Part(beam).LocalScale();
    EXPECT_EQ(scale.x, 0.0f);
    EXPECT_EQ(scale.y, 0.0f);
    EXPECT_NEAR(scale.z, 1.25f, kTolerance);
  }
}

TEST_F(BeamTest, EndsFollowWhileTiedAndStayOnceLoose) {
  // Only the boss marker moves, and the end point and the fire beam must follow it within a frame.
  m_BossSide.SetPosition({5, 1, 12});
  m_Content.Frames(1);
  ExpectNear(Part(m_Beam.EndPoint()).Position(), {5, 1, 12});
  ExpectNear(Part(m_Beam.Fire()).Position(), {5, 1, 12});

  // A null marker lets that end go. The markers then move far away, so an end still tied to one
  // would show clearly.
  m_Beam.StarFlowUpTrans = nullptr;
  m_Beam.EndFlowUpTrans = nullptr;
  m_PlayerSide.SetPosition({0, 0, -30});
  m_BossSide.SetPosition({0, 0, 30});
  m_Content.Frames(1);
  ExpectNear(Part(m_Beam.StartPoint()).Position(), kStart);
  // The loose end stays where its marker last was, not where the beam began.
  ExpectNear(Part(m_Beam.EndPoint()).Position(), {5, 1, 12});
}

TEST_F(BeamTest, SpinAccumulatesFromFrameToFrame) {
  const float before = Part(m_Beam.Water()).LocalEulerAngles().z;
  m_Content.Frames(4);
  const float after = Part(m_Beam.Water()).LocalEulerAngles().z;
  // The template spins at 720 degrees per second; four frames of 1/64 s give 45 degrees.
  EXPECT_NEAR(std::fmod(after - before + 360.0f, 360.0f), 45.0f, 0.05f);
}

TEST(BeamContent, AuthoredValuesOutsideTheUnitRangeAreClamped) {
  testing_support::TestApp t;
  testing_support::InstallWholeGame(t);
  t.WriteAsset("boss/Wild", R"({"root": {"name": "Wild", "components": [{"type": "LazerAttackController",
      "m_PositionSlider": 3, "m_ShootSlider": -1, "m_LazerDiameter": 2}]}})");
  auto* beam = t.Scene().Instantiate(t.App().Assets().LoadTemplate("boss/Wild"))->GetComponent<LazerAttackController>();
  // The authored 3, -1 and 2 come out as 1, 0 and 1, so content is held to the same range as the
  // setters.
  EXPECT_EQ(beam->PositionSlider(), 1.0f);
  EXPECT_EQ(beam->ShootSlider(), 0.0f);
  EXPECT_EQ(beam->LazerDiameter(), 1.0f);
  t.Frames(2);  // a beam without its parts authored does nothing, and does not fail
}

}  // namespace
