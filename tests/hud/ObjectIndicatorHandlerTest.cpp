/*
 * Checks the screen markers that track balls, strays and crowds: when they show, where they stand
 * and when they go. The margin arithmetic is tested first on its own. The fixture then loads the
 * game, clears the level and starts a battle, so that a test subscribes its own subjects. Its
 * helpers put a subject at the world point whose projection plus the authored offset gives a
 * wanted screen point, and a Frame then lets the handler place the indicator. The closing tests
 * cover a refused template and an authored level up to its result screen.
 */
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/Zurling.h"
#include "crowd/Ball.h"
#include "crowd/Cult.h"
#include "data/StoredKeys.h"
#include "hud/IndicatorScreenArea.h"
#include "hud/ObjectIndicator.h"
#include "hud/ObjectIndicatorHandler.h"
#include "level/GlobalParameters.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/content/AssetLoader.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/content/ContentError.h"
#include "support/GameSceneTest.h"
#include "support/TestApp.h"

namespace {

using testing_support::GameSceneTest;
using zurlings::Ball;
using zurlings::Cult;
using zurlings::IndicatorScreenArea;
using zurlings::ObjectIndicator;
using zurlings::ObjectIndicatorHandler;
using zurlings::ObjectIndicatorType;
using zurlings::Zurling;

// ---- the margins themselves, exactly on their edges

struct AreaCase {
  // A position in screen pixels, with y growing upwards.
  engine::Vec2 point;
  bool inside;
  // The expected result of Clamp; it equals point when that is inside or already on an edge.
  engine::Vec2 pinned;
};
void PrintTo(const AreaCase& c, std::ostream* os) { *os << "point (" << c.point.x << ", " << c.point.y << ")"; }

class IndicatorScreenAreaTest : public ::testing::TestWithParam<AreaCase> {};

// A 1000 x 2000 screen with margins of 0.1 of its width and 0.05 of its height.
TEST_P(IndicatorScreenAreaTest, MarginCountsAsOffScreenAndPinsToItsEdge) {
  // The edges lie at x = 0.1 * 1000 = 100 and 900, and at y = 0.05 * 2000 = 100 and 1900. Contains
  // is strict: a point at 100 is outside, one at 101 inside.
  const IndicatorScreenArea area = IndicatorScreenArea::Of({1000.0f, 2000.0f}, 0.1f, 0.05f);
  EXPECT_EQ(area.Contains(GetParam().point), GetParam().inside);
  EXPECT_EQ(area.Clamp(GetParam().point), GetParam().pinned);
}

// The last two cases are outside on both axes and show that each axis is clamped by itself: (-300,
// 2500) goes to the corner (100, 1900).
INSTANTIATE_TEST_SUITE_P(
    Screen1000x2000, IndicatorScreenAreaTest,
    ::testing::Values(AreaCase{{50, 1000}, false, {100, 1000}}, AreaCase{{500, 1000}, true, {500, 1000}},
                      AreaCase{{100, 1000}, false, {100, 1000}}, AreaCase{{900, 1000}, false, {900, 1000}},
                      AreaCase{{500, 100}, false, {500, 100}}, AreaCase{{500, 1900}, false, {500, 1900}},
                      AreaCase{{101, 101}, true, {101, 101}}, AreaCase{{-300, 2500}, false, {100, 1900}},
                      AreaCase{{1400, -20}, false, {900, 100}}));

// ---- indicators in the game's scene, frame by frame

class ObjectIndicatorTest : public GameSceneTest {
 protected:
  static constexpr float kDepth = 20.0f;  // metres in front of the camera

  void SetUp() override {
    // The same size as in the margin table above, so with the authored spacings the edges are
    // again 100 and 900 across, 100 and 1900 up. The tests below hard-code these numbers.
    App().Service<engine::Screen>().SetSize({1000.0f, 2000.0f});
    // The level's balls, strays and crowds would register indicators of their own: each
    // test places only its own subjects (and sees the indicators' first fifth of a second).
    LoadGame();
    ClearLevelContent();
    // Kept for the tests that subscribe it themselves.
    zurlings::GameController::Instance()->PlayerCult()->SetEnabled(false);
    StartBattle();
    RunFor(1.2f);  // the camera blend into the battle is over
    m_Handler = ObjectIndicatorHandler::Instance();
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests use m_Handler
    // without checking it.
    ASSERT_NE(m_Handler, nullptr);
    // Read from the scene rather than hard-coded, so the tests keep working when the authored
    // offset changes.
    const nlohmann::json offset = AuthoredField("ObjectIndicatorHandler", "m_Offset");
    m_Offset = {offset[0].get<float>(), offset[1].get<float>()};
  }

  engine::Camera& MainCamera() { return *engine::Camera::Main(Scene()); }
  // The world point whose indicator point (projection plus the authored offset) is shown.
  engine::Vec3 WorldShownAt(engine::Vec2 shown, float depth = kDepth) {
    // The inverse of IndicatorPoint: the offset comes off before unprojecting. With an offset of
    // (0, 50), for example, a wanted point (500, 1000) is unprojected from (500, 950).
    return MainCamera().ScreenToWorld({shown - m_Offset, depth});
  }
  // The raw target of an indicator, neither pinned to the margins nor smoothed by the glide.
  engine::Vec2 IndicatorPoint(const engine::GameObject& subject) {
    return engine::Vec2(MainCamera().WorldToScreen(subject.Position())) + m_Offset;
  }

  // Subscribing creates the indicator at once, so IndicatorOf works straight away, but no frame
  // runs here: the caller needs a Frame before it checks visibility or place.
  Ball& BallShownAt(engine::Vec2 shown) {
    engine::GameObject* object = Scene().CreateObject("LooseBall");
    object->SetPosition(WorldShownAt(shown));
    Ball* ball = object->AddComponent<Ball>();
    m_Handler->SubscribeBall(*ball);
    return *ball;
  }
  // The crowd has no members; health and damage are just the totals handed to the handler for the
  // first label texts.
  Cult& CrowdShownAt(engine::Vec2 shown, int health = 100, int damage = 10) {
    engine::GameObject* object = Scene().CreateObject("RivalCrowd");
    object->SetPosition(WorldShownAt(shown));
    Cult* crowd = object->AddComponent<Cult>();
    m_Handler->SubscribeCult(*crowd, health, damage);
    return *crowd;
  }
  // A stray Sprout that subscribes itself on its first frame, which this runs.
  Zurling& StrayShownAt(engine::Vec2 shown, int cost) {
    engine::GameObject* object =
        Scene().Instantiate(App().Assets().LoadTemplate("characters/zurlings/Sprout"), WorldShownAt(shown), engine::kIdentity);
    Zurling* stray = object->GetComponent<Zurling>();
    // The flag and the cost are set before the frame below, because the stray subscribes itself in
    // that frame.
    stray->SetIsStray(true);
    stray->SetStrayBallCost(cost);
    Frame();
    return *stray;
  }

  // Searches the handler's list for the entry whose target is the subject's object, passing over
  // references whose indicator is gone. A missing entry throws, which gtest reports as a failure
  // of the running test. The returned reference is valid until that indicator is destroyed, so
  // look it up again after unsubscribing.
  ObjectIndicator& IndicatorOf(const engine::Component& subject) {
    for (const engine::Ref<ObjectIndicator>& ref : m_Handler->Indicators())
      if (ref && ref->Target.Get() == &subject.Owner()) return *ref;
    throw std::runtime_error("no indicator tracks " + subject.Owner().Name());
  }
  static bool Shown(const ObjectIndicator& indicator) { return indicator.Owner().ActiveSelf(); }
  static engine::Vec2 Place(const ObjectIndicator& indicator) { return engine::Vec2(indicator.Owner().Position()); }
  // The object at a slash-separated path below the indicator's root; throws when there is none.
  static engine::GameObject& Part(const ObjectIndicator& indicator, const std::string& path) {
    // Walks down one name at a time. For "StrayLook/CostBadge/BallCost" the slashes are at 9 and
    // 19, so the steps take "StrayLook", "CostBadge" and then the rest. A name that is not found
    // leaves object null, which ends the loop and leads to the throw.
    engine::GameObject* object = &indicator.Owner();
    for (size_t from = 0; object;) {
      const size_t slash = path.find('/', from);
      object = object->FindChild(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    if (!object) throw std::runtime_error("no " + path + " in the indicator");
    return *object;
  }
  template <class T>
  static T& PartComponent(const ObjectIndicator& indicator, const std::string& path) {
    T* component = Part(indicator, path).GetComponent<T>();
    if (!component) throw std::runtime_error(path + " lacks the component asked for");
    return *component;
  }
  static bool LookShown(const ObjectIndicator& indicator, const std::string& look) {
    return Part(indicator, look).ActiveSelf();
  }
  static std::string TextIn(const ObjectIndicator& indicator, const std::string& path) {
    return PartComponent<engine::Text>(indicator, path).GetText();
  }
  // Counts indicators in the scene, not entries in the handler's list. Tests check both, since an
  // indicator could leave the list and still live on in the scene.
  size_t IndicatorsInScene() { return AllInScene<ObjectIndicator>().size(); }
  // Within a hundredth of a pixel: projections round.
  static ::testing::AssertionResult Near(engine::Vec2 actual, engine::Vec2 expected) {
    // The tolerance applies to x and y separately, so a diagonal error may reach about 0.014
    // pixels.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), engine::Vec2(0.01f)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << actual.x << ", " << actual.y << "), expected (" << expected.x << ", "
                                         << expected.y << ")";
  }

  ObjectIndicatorHandler* m_Handler = nullptr;
  engine::Vec2 m_Offset{0.0f};
};

TEST_F(ObjectIndicatorTest, TheSceneAuthorsTheMarginsTheseTestsUse) {
  // The other tests expect places such as 100 and 1900 that follow from these spacings. If the
  // scene is authored anew, this test points to the cause.
  EXPECT_FLOAT_EQ(AuthoredField("ObjectIndicatorHandler", "m_SpacingX").get<float>(), 0.1f);
  EXPECT_FLOAT_EQ(AuthoredField("ObjectIndicatorHandler", "m_SpacingY").get<float>(), 0.05f);
}

TEST_F(ObjectIndicatorTest, BallIndicatorsShowOnlyOffScreenAndArePinnedToTheMargin) {
  ObjectIndicator& left = IndicatorOf(BallShownAt({50, 1000}));
  ObjectIndicator& middle = IndicatorOf(BallShownAt({500, 1000}));
  // Half a pixel to either side of the edge at 100 is far more than the projection's rounding, so
  // the outcome of these two is certain.
  ObjectIndicator& hairOutside = IndicatorOf(BallShownAt({99.5f, 1000}));
  ObjectIndicator& hairInside = IndicatorOf(BallShownAt({100.5f, 1000}));
  Frame();

  EXPECT_TRUE(Shown(left));
  EXPECT_TRUE(Near(Place(left), {100, 1000}));
  EXPECT_FALSE(Shown(middle));
  EXPECT_TRUE(Near(Place(middle), {500, 1000})) << "hidden indicators are placed too";
  EXPECT_TRUE(Shown(hairOutside));
  EXPECT_TRUE(Near(Place(hairOutside), {100, 1000}));
  EXPECT_FALSE(Shown(hairInside));
  EXPECT_TRUE(LookShown(left, "BallLook"));
  EXPECT_FALSE(LookShown(left, "StrayLook"));
  EXPECT_NEAR(left.Owner().Position().z, kDepth, 0.01f) << "the depth is kept";
}

// Projections round, so the ball is nudged by a few float steps until its indicator
// point lies exactly on the right margin (x = 900; the rounding of the projection
// never lands exactly on the left one).
TEST_F(ObjectIndicatorTest, ABallExactlyOnTheMarginCountsAsOffScreenAndIsShown) {
  Ball& ball = BallShownAt({900, 1000});
  engine::GameObject& object = ball.Owner();
  const engine::Vec3 start = object.Position();
  bool onMargin = false;
  // Tries up to 25 * 25 = 625 positions around the start. The flag is tested in both loop
  // conditions, so the search stops at the first hit and leaves the ball standing there.
  for (int dx = -12; dx <= 12 && !onMargin; ++dx)
    for (int dz = -12; dz <= 12 && !onMargin; ++dz) {
      engine::Vec3 p = start;
      // Each nextafter moves the coordinate to the neighbouring float, so dx = -3 means three of
      // the smallest possible steps down, and dx = 0 leaves it unchanged.
      for (int i = 0; i < std::abs(dx); ++i) p.x = std::nextafter(p.x, dx < 0 ? -1e9f : 1e9f);
      for (int i = 0; i < std::abs(dz); ++i) p.z = std::nextafter(p.z, dz < 0 ? -1e9f : 1e9f);
      object.SetPosition(p);
      // Compared exactly on purpose: with a tolerance the ball could lie a hair inside or outside,
      // and the edge case itself would go untested.
      onMargin = IndicatorPoint(object).x == 900.0f;
    }
  ASSERT_TRUE(onMargin) << "no float position of the ball projects exactly onto the margin";
  Frame();

  const ObjectIndicator& indicator = IndicatorOf(ball);
  EXPECT_TRUE(Shown(indicator));
  EXPECT_EQ(Place(indicator).x, 900.0f);
  EXPECT_NEAR(Place(indicator).y, 1000.0f, 0.01f);
}

TEST_F(ObjectIndicatorTest, ASubscribedSubjectHasOneIndicatorAndUnsubscribingDestroysIt) {
  Ball& ball = BallShownAt({50, 1000});
  // A second subscription of the same ball must not add a second indicator.
  m_Handler->SubscribeBall(ball);
  Frame();
  EXPECT_EQ(IndicatorsInScene(), 1u);

  m_Handler->UnsubscribeBall(ball);
  // Unsubscribing a ball that is no longer subscribed must do nothing.
  m_Handler->UnsubscribeBall(ball);
  Frame();
  EXPECT_EQ(IndicatorsInScene(), 0u);
  EXPECT_TRUE(m_Handler->Indicators().empty());
}

TEST_F(ObjectIndicatorTest, StrayShowsItsCostAndItsSilhouetteOnlyOffScreen) {
  Zurling& stray = StrayShownAt({500, 1000}, 3);
  ASSERT_TRUE(m_Handler->IsZurlingSubscribed(stray));
  ObjectIndicator& indicator = IndicatorOf(stray);
  Frame();
  const engine::Image& silhouette = PartComponent<engine::Image>(indicator, "StrayLook/Silhouette");

  // Unlike a ball's, a stray's indicator also shows inside the margins, because it carries the
  // cost.
  EXPECT_TRUE(Shown(indicator));
  EXPECT_TRUE(LookShown(indicator, "StrayLook"));
  EXPECT_FALSE(silhouette.Enabled()) << "on screen the stray itself is seen";
  EXPECT_EQ(silhouette.GetSprite(), stray.ZurlingDataInfo()->CardInfo.Silhouette);
  EXPECT_EQ(TextIn(indicator, "StrayLook/CostBadge/BallCost"), "3");

  engine::GameObject* thrown = Scene().CreateObject("ThrownBall");
  Ball& ball = *thrown->AddComponent<Ball>();
  Frame();                    // the ball lies on the field for a frame
  ball.SetIsCollected(true);  // and is picked up, which drops its indicator, before it is thrown
  // One ball given lowers the cost from 3 to 2.
  stray.GiveBall(ball);
  Frame();
  EXPECT_EQ(TextIn(indicator, "StrayLook/CostBadge/BallCost"), "2") << "the next placement shows the new cost";

  // Far beyond the left edge, so the place is pinned from x = -400 to 100.
  stray.Owner().SetPosition(WorldShownAt({-400, 1000}));
  Frame();
  EXPECT_TRUE(Shown(indicator));
  EXPECT_TRUE(silhouette.Enabled()) << "off screen the silhouette stands in for the stray";
  EXPECT_NEAR(Place(indicator).x, 100.0f, 0.01f);

  // The test does not unsubscribe the stray itself: ending its stray state must do that.
  stray.SetIsStray(false);
  Frame();
  EXPECT_FALSE(m_Handler->IsZurlingSubscribed(stray));
  EXPECT_EQ(IndicatorsInScene(), 0u);
}

TEST_F(ObjectIndicatorTest, CrowdIndicatorsShowEverywhereWithTheirSideHealthAndDamage) {
  Cult& rival = CrowdShownAt({500, 1000}, 1234, 56);
  Cult& player = *zurlings::GameController::Instance()->PlayerCult();
  // SetUp disabled this crowd so that it would not register by itself; here it is subscribed by
  // hand with known totals.
  m_Handler->SubscribeCult(player, 700, 80);
  // Far above the screen, so the indicator has to stop at y = 1900.
  player.Owner().SetPosition(WorldShownAt({500, 5000}));
  Frame();

  ObjectIndicator& rivalIndicator = IndicatorOf(rival);
  EXPECT_EQ(rivalIndicator.IndicatorType(), ObjectIndicatorType::ENEMY) << "a crowd without a player's trainer is a rival";
  EXPECT_TRUE(Shown(rivalIndicator)) << "inside the margins too";
  EXPECT_TRUE(LookShown(rivalIndicator, "EnemyLook"));
  EXPECT_EQ(TextIn(rivalIndicator, "EnemyLook/Health"), "1234");
  EXPECT_EQ(TextIn(rivalIndicator, "EnemyLook/Damage"), "56");
  EXPECT_EQ(TextIn(rivalIndicator, "PlayerLook/Health"), "1234") << "every health label shows it";

  ObjectIndicator& playerIndicator = IndicatorOf(player);
  EXPECT_EQ(playerIndicator.IndicatorType(), ObjectIndicatorType::PLAYER);
  EXPECT_TRUE(Shown(playerIndicator));
  EXPECT_TRUE(LookShown(playerIndicator, "PlayerLook"));
  EXPECT_FALSE(LookShown(playerIndicator, "EnemyLook"));
  EXPECT_NEAR(Place(playerIndicator).y, 1900.0f, 0.01f) << "pinned to the top margin";
}

TEST_F(ObjectIndicatorTest, CrowdIndicatorFollowsTheCrowdsTotalsUntilItIsGone) {
  Cult& crowd = CrowdShownAt({500, 1000}, 300, 30);
  ObjectIndicator& indicator = IndicatorOf(crowd);
  // Raised by hand in place of a real change of the crowd. The labels are read without a frame in
  // between, so the listener itself must write them.
  crowd.OnCultHealthChangeObserver.Raise(250, 24);
  EXPECT_EQ(TextIn(indicator, "EnemyLook/Health"), "250");
  EXPECT_EQ(TextIn(indicator, "PlayerLook/Damage"), "24");
  crowd.OnCultHealthChangeObserver.Raise(0, 0);
  EXPECT_EQ(TextIn(indicator, "EnemyLook/Health"), "0");

  m_Handler->UnsubscribeCult(crowd);
  Frame();
  EXPECT_EQ(IndicatorsInScene(), 0u);
  EXPECT_FALSE(crowd.OnCultHealthChangeObserver.HasListeners()) << "no listener is left on a destroyed indicator";
  crowd.OnCultHealthChangeObserver.Raise(10, 1);  // a late spell: reaches nothing

  m_Handler->SubscribeCult(crowd, 10, 1);
  // Looked up again because the new subscription made a new indicator; the reference taken at the
  // start of the test refers to the destroyed one.
  EXPECT_EQ(TextIn(IndicatorOf(crowd), "EnemyLook/Health"), "10") << "a crowd may subscribe again";
}

TEST_F(ObjectIndicatorTest, FightFocusShowsOnlyTheTwoFightingCrowdsUntilFixed) {
  Cult& fighterA = CrowdShownAt({-200, 1000});
  Cult& fighterB = CrowdShownAt({500, 1200});
  Cult& bystander = CrowdShownAt({600, 800});
  Ball& offScreenBall = BallShownAt({50, 500});
  Zurling& stray = StrayShownAt({400, 400}, 2);

  m_Handler->HideAll = true;
  // The exceptions are the subjects' objects, not their indicators. Fighter A stands outside the
  // margins and B inside, so both positions are covered.
  m_Handler->HideExcepts = {&fighterA.Owner(), &fighterB.Owner()};
  Frame();
  EXPECT_TRUE(Shown(IndicatorOf(fighterA))) << "even off screen";
  EXPECT_TRUE(Shown(IndicatorOf(fighterB)));
  EXPECT_FALSE(Shown(IndicatorOf(bystander)));
  // This ball is outside the margins and would show without HideAll.
  EXPECT_FALSE(Shown(IndicatorOf(offScreenBall)));
  EXPECT_FALSE(Shown(IndicatorOf(stray)));

  m_Handler->HideAll = false;
  m_Handler->HideExcepts.clear();
  m_Handler->FixAllHiddenIndicator();
  // No frame has run since HideAll was cleared, so FixAllHiddenIndicator itself must have switched
  // these on.
  EXPECT_TRUE(Shown(IndicatorOf(bystander)));
  EXPECT_TRUE(Shown(IndicatorOf(stray)));
  Ball& onScreenBall = BallShownAt({500, 1000});
  m_Handler->FixAllHiddenIndicator();
  Frame();
  EXPECT_FALSE(Shown(IndicatorOf(onScreenBall))) << "the next placement hides on-screen balls again";
  EXPECT_TRUE(Shown(IndicatorOf(offScreenBall)));
}

// An off-screen ball would show, the fight hides it: it stays off through the
// fight's frames instead of being switched on and off again in each.
TEST_F(ObjectIndicatorTest, AnIndicatorHiddenThroughAFightIsNotSwitchedOnAndOffEachFrame) {
  Cult& fighter = CrowdShownAt({500, 1200});
  const ObjectIndicator& ball = IndicatorOf(BallShownAt({50, 500}));
  const ObjectIndicator& crowd = IndicatorOf(fighter);
  m_Handler->HideAll = true;
  m_Handler->HideExcepts = {&fighter.Owner()};
  // The first frame does the one expected hiding, so the counts below are taken after it.
  Frame();
  ASSERT_FALSE(Shown(ball));
  // Looking at the state after a frame cannot reveal an indicator switched on and off within it.
  // The count can, since it would go up each time.
  const uint32_t ballHidings = ball.Owner().DeactivationCount();
  const uint32_t crowdHidings = crowd.Owner().DeactivationCount();

  RunFor(0.5f);
  EXPECT_FALSE(Shown(ball));
  EXPECT_EQ(ball.Owner().DeactivationCount(), ballHidings);
  EXPECT_TRUE(Shown(crowd));
  EXPECT_EQ(crowd.Owner().DeactivationCount(), crowdHidings);
}

TEST_F(ObjectIndicatorTest, IndicatorsJumpForTheFirstFifthOfASecondAndGlideAfter) {
  zurlings::GlobalParameters& parameters = *zurlings::GlobalParameters::Instance();
  parameters.DisableIndicatorLerp = false;
  parameters.IndicatorLerpFactor = 0.25f;
  Cult& crowd = CrowdShownAt({500, 1000});
  Frame();
  ObjectIndicator& indicator = IndicatorOf(crowd);
  crowd.Owner().SetPosition(WorldShownAt({300, 1000}));
  Frame();
  EXPECT_TRUE(Near(Place(indicator), {300, 1000})) << "still in the jump phase";

  // Outlasts the first fifth of a second, after which the indicator glides.
  RunFor(0.25f);
  const engine::Vec2 start = IndicatorPoint(crowd.Owner());
  crowd.Owner().SetPosition(WorldShownAt(start + engine::Vec2(100, 0)));
  Frame();
  // One frame covers the factor's share of the distance: 0.25 * 100 = 25 pixels.
  EXPECT_TRUE(Near(Place(indicator), start + engine::Vec2(25, 0)));

  parameters.IndicatorLerpFactor = 3.0f;  // limited to 1: a jump
  Frame();
  EXPECT_TRUE(Near(Place(indicator), start + engine::Vec2(100, 0)));

  parameters.IndicatorLerpFactor = 0.25f;
  parameters.DisableIndicatorLerp = true;
  crowd.Owner().SetPosition(WorldShownAt(start));
  Frame();
  // With the glide disabled the whole 100 pixels are covered in one frame; a factor of 0.25 would
  // have left the indicator at start + 75.
  EXPECT_TRUE(Near(Place(indicator), start));
}

// The glide starts from where the indicator stands in the world, also when its
// layer is not at the screen's origin and is scaled.
TEST_F(ObjectIndicatorTest, IndicatorsGlideFromTheirWorldPlaceInAMovedAndScaledLayer) {
  zurlings::GlobalParameters& parameters = *zurlings::GlobalParameters::Instance();
  parameters.DisableIndicatorLerp = false;
  parameters.IndicatorLerpFactor = 0.5f;
  Cult& crowd = CrowdShownAt({500, 1000});
  ObjectIndicator& indicator = IndicatorOf(crowd);
  engine::GameObject* layer = indicator.Owner().Parent();
  ASSERT_NE(layer, nullptr) << "indicators are placed in their layer";
  // Moving and scaling the layer makes local and world coordinates differ, so a glide that mixed
  // them up would begin at the wrong place.
  layer->SetLocalPosition(layer->LocalPosition() + engine::Vec3(40.0f, -30.0f, 0.0f));
  layer->SetLocalScale(layer->LocalScale() * 2.0f);
  RunFor(0.25f);  // past the jump phase
  const engine::Vec2 start = IndicatorPoint(crowd.Owner());
  ASSERT_TRUE(Near(Place(indicator), start));

  crowd.Owner().SetPosition(WorldShownAt(start + engine::Vec2(-200, 100)));
  Frame();
  // Half of (-200, 100) in the first frame; the next covers half of what is left, which brings it
  // to (-150, 75).
  EXPECT_TRUE(Near(Place(indicator), start + engine::Vec2(-100, 50)));
  Frame();
  EXPECT_TRUE(Near(Place(indicator), start + engine::Vec2(-150, 75))) << "half the rest of the way";
}

TEST_F(ObjectIndicatorTest, AStraysCostLabelFollowsEveryChangeOfItsCost) {
  Zurling& stray = StrayShownAt({500, 1000}, 3);
  const ObjectIndicator& indicator = IndicatorOf(stray);
  // The list begins with the cost already shown, repeats 5, drops to zero and returns to 3, so a
  // label that skips unchanged costs still has to compare with the latest one.
  for (const int cost : {3, 5, 5, 0, 3}) {
    stray.SetStrayBallCost(cost);
    Frame();
    EXPECT_EQ(TextIn(indicator, "StrayLook/CostBadge/BallCost"), std::to_string(cost));
  }
}

TEST_F(ObjectIndicatorTest, UnSubAllDestroysEveryIndicator) {
  CrowdShownAt({300, 300});
  CrowdShownAt({700, 300});
  BallShownAt({50, 1000});
  BallShownAt({500, 1000});
  BallShownAt({950, 1000});
  StrayShownAt({500, 1500}, 4);
  // Two crowds, three balls and a stray. The ball at (500, 1000) is inside the margins and
  // therefore hidden, but it counts as well.
  ASSERT_EQ(IndicatorsInScene(), 6u);

  m_Handler->UnSubAll();
  Frame();
  EXPECT_EQ(IndicatorsInScene(), 0u);
  EXPECT_TRUE(m_Handler->Indicators().empty());
}

TEST_F(ObjectIndicatorTest, ASubjectDestroyedWithoutUnsubscribingTakesItsIndicatorAlong) {
  Ball& ball = BallShownAt({50, 1000});
  Frame();
  Scene().Destroy(&ball.Owner());
  // Two frames leave room for a loss noticed in one frame to be finished in the next.
  Frame();
  Frame();
  EXPECT_EQ(IndicatorsInScene(), 0u);
  EXPECT_TRUE(m_Handler->Indicators().empty());
}

// Quiet frames in which nothing is destroyed come first: a loss after them is still
// seen, whichever entry it takes (a subject, or an indicator itself).
TEST_F(ObjectIndicatorTest, LossesAfterQuietFramesStillTakeTheirIndicatorsAlong) {
  Ball& ball = BallShownAt({50, 1000});
  Ball& other = BallShownAt({300, 300});
  Ball& third = BallShownAt({500, 1500});
  Ball& kept = BallShownAt({950, 1000});
  Ball& bare = BallShownAt({50, 500});
  for (int i = 0; i < 10; ++i) Frame();
  ASSERT_EQ(m_Handler->Indicators().size(), 5u);

  Scene().Destroy(&ball.Owner());
  Frame();
  Frame();
  EXPECT_EQ(m_Handler->Indicators().size(), 4u);
  // Two balls subscribed one after the other go in the same frame; a sweep that skipped the entry
  // following a removed one would miss the second.
  Scene().Destroy(&other.Owner());
  Scene().Destroy(&third.Owner());
  Frame();
  Frame();
  EXPECT_EQ(m_Handler->Indicators().size(), 2u);
  // An indicator destroyed by something else leaves its subject without one.
  Scene().Destroy(&IndicatorOf(bare).Owner());
  Frame();
  Frame();
  // The subject of the destroyed indicator still exists, yet its entry must go too, which leaves
  // the kept ball's.
  ASSERT_EQ(m_Handler->Indicators().size(), 1u);
  EXPECT_EQ(IndicatorsInScene(), 1u);
  const ObjectIndicator& left = IndicatorOf(kept);
  EXPECT_TRUE(Near(Place(left), {900, 1000})) << "the one left is still placed";

  // A new subject after the quiet frames is placed and swept like the first ones.
  Ball& late = BallShownAt({500, 100});
  Frame();
  Frame();
  // The late ball must add an entry without bringing back any of the swept ones.
  EXPECT_EQ(m_Handler->Indicators().size(), 2u);
  Scene().Destroy(&late.Owner());
  Frame();
  Frame();
  EXPECT_EQ(m_Handler->Indicators().size(), 1u);
  EXPECT_EQ(IndicatorsInScene(), 1u);
}

}  // namespace

namespace {

TEST(ObjectIndicatorContent, AnIndicatorTemplateWithoutAnIndicatorIsRefusedNamingTheField) {
  testing_support::TestApp t;
  zurlings::InstallGame(t.App());
  // The template is valid in itself but has no ObjectIndicator, which the handler's field
  // requires.
  t.WriteAsset("ui/PlainMarker", R"({"root": {"name": "Marker", "components": [{"type": "RectNode"}]}})");
  t.WriteAsset("scenes", R"({"scenes": ["scenes/Markers"]})");
  t.WriteAsset("scenes/Markers", R"({"objects": [{"name": "Indicators", "components": [
      {"type": "ObjectIndicatorHandler", "m_IndicatorPrefabs": {"template": "ui/PlainMarker"}}]}]})");
  try {
    t.App().LoadScene(0);
    // Reached when loading does not throw; without it the test would pass with no check made.
    FAIL() << "the scene should have been refused";
  } catch (const engine::ContentError& e) {
    // The error names the scene, since the field holding the reference is authored there; the
    // template's own path appears in the message.
    EXPECT_EQ(e.File(), "scenes/Markers");
    EXPECT_EQ(e.Object(), "Indicators");
    EXPECT_EQ(e.Field(), "ObjectIndicatorHandler.m_IndicatorPrefabs");
    EXPECT_NE(std::string(e.what()).find("ui/PlainMarker"), std::string::npos) << e.what();
  }
}

}  // namespace

namespace {

using BattleIndicators = testing_support::GameSceneTest;

// Level 1 as authored: the player's crowd and one rival crowd register themselves.
TEST_F(BattleIndicators, CrowdsOfALevelShowTheirSidesUntilTheResultScreen) {
  // Stored before LoadGame, so that the level index is already there when the game loads.
  Store().SetInt(zurlings::StoredKeys::kLevelIndex, 1);
  LoadGame();
  StartBattle();
  RunFor(0.2f);
  std::vector<ObjectIndicatorType> crowdLooks;
  for (const ObjectIndicator* indicator : AllInScene<ObjectIndicator>())
    if (indicator->IndicatorType() == ObjectIndicatorType::PLAYER || indicator->IndicatorType() == ObjectIndicatorType::ENEMY)
      crowdLooks.push_back(indicator->IndicatorType());
  // Sorting makes the comparison independent of the order in the scene; the expected list follows
  // the enum's order, with ENEMY first.
  std::sort(crowdLooks.begin(), crowdLooks.end());
  EXPECT_EQ(crowdLooks, (std::vector<ObjectIndicatorType>{ObjectIndicatorType::ENEMY, ObjectIndicatorType::PLAYER}));

  DefeatCrowdsOf(zurlings::PlayerType::AI);
  RunFor(2.1f);  // the victory, and the result screen 2 s later
  // Exactly one result, and it is a win.
  ASSERT_EQ(Results(), std::vector<bool>{true});
  RunFor(0.1f);
  // This covers the indicators of balls and strays too, not just those of the crowds.
  EXPECT_TRUE(AllInScene<ObjectIndicator>().empty());
}

}  // namespace
