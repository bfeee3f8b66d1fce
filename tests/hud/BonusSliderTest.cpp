/*
 * Drives the bonus panel through the game's own scene: a test shows the panel, sets the needle or
 * lets frames move it, clicks a button, and then looks at what the observers received and whether
 * the panel is still active. The claim tests set the needle after Show and run no frame before the
 * click, so the swing cannot move it in between. The last test writes its own small panel as JSON,
 * to cover a multiplier list of length one.
 */
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hud/BonusSlider.h"
#include "hud/UIManager.h"
#include "platform/ui/Slider.h"
#include "characters/GameContentApp.h"
#include "platform/content/AssetLoader.h"
#include "platform/ui/Button.h"
#include "support/GameSceneTest.h"
#include "support/TestApp.h"

namespace {

using testing_support::GameSceneTest;
using testing_support::TestApp;
using BonusSliderPanel = GameSceneTest;

struct ClaimCase {
  float needle;
  int multiplier;
};
// gtest finds this by argument-dependent lookup and uses it to name the case in failure output, so
// it has to stay in the same namespace as ClaimCase.
void PrintTo(const ClaimCase& c, std::ostream* os) { *os << "needle at " << c.needle; }

class BonusSliderClaimTest : public GameSceneTest, public ::testing::WithParamInterface<ClaimCase> {};

// The scene's panel lists the multipliers 2, 3, 5, 3, 2 along the needle.
TEST_P(BonusSliderClaimTest, ClaimReportsTheMultiplierUnderTheNeedle) {
  LoadGame();
  zurlings::BonusSlider* slider = zurlings::UIManager::Instance()->BonusSlider();
  std::vector<int> claimed;
  slider->OnActionEvaluateBonusObserver.Add([&claimed](int m) { claimed.push_back(m); });
  slider->Show();
  EXPECT_TRUE(ObjectNamed("BonusPanel").ActiveInHierarchy());

  // Has to come after Show, which puts the needle back to zero.
  ComponentOn<engine::Slider>("Needle").SetValue(GetParam().needle);
  ASSERT_TRUE(ButtonNamed("ClaimButton").Click());

  // Comparing the whole list also proves that one click reports once.
  EXPECT_EQ(claimed, std::vector<int>{GetParam().multiplier});
  EXPECT_FALSE(ObjectNamed("BonusPanel").ActiveInHierarchy());
}

// The expected values fit the index ceil(needle * 4) into the five multipliers. 0.25 gives 1, so
// 3; 0.26 gives ceil(1.04) = 2, so 5; 1.0 gives 4, so 2. Index 0 is reached at exactly 0.0, which
// is why 0.01 already expects 3.
INSTANTIATE_TEST_SUITE_P(NeedleToMultiplier, BonusSliderClaimTest,
                         ::testing::Values(ClaimCase{0.0f, 2}, ClaimCase{0.01f, 3}, ClaimCase{0.1f, 3},
                                           ClaimCase{0.25f, 3}, ClaimCase{0.26f, 5}, ClaimCase{0.5f, 5},
                                           ClaimCase{0.51f, 3}, ClaimCase{0.75f, 3}, ClaimCase{0.76f, 2},
                                           ClaimCase{1.0f, 2}));

TEST_F(BonusSliderPanel, ThePanelLabelsEveryMultiplierWhereTheNeedleTakesIt) {
  LoadGame();
  const nlohmann::json multipliers = AuthoredField("BonusSlider", "m_BonusMultilplayers");
  ASSERT_EQ(multipliers.size(), 5u);
  for (size_t i = 0; i < multipliers.size(); ++i)
    EXPECT_EQ(TextOf("Multiplier" + std::to_string(i)), "x" + std::to_string(multipliers[i].get<int>())) << i;
}

TEST_F(BonusSliderPanel, BonusSliderStaysHiddenUntilShownAndSwingsThen) {
  LoadGame();
  EXPECT_FALSE(ObjectNamed("BonusPanel").ActiveInHierarchy());
  const engine::Slider& needle = ComponentOn<engine::Slider>("Needle");
  RunFor(0.5f);
  EXPECT_EQ(needle.Value(), 0.0f) << "still before Show";

  zurlings::UIManager::Instance()->BonusSlider()->Show();
  std::vector<float> values;
  // At 1/60 s a frame this is 2 s. Even the slower speed, 2 radians per second, covers 4 radians
  // in that time, more than the pi radians between the two ends of the sine.
  for (int i = 0; i < 120; ++i) {
    Frame();
    values.push_back(needle.Value());
  }
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  EXPECT_LT(*low, 0.05f);
  EXPECT_GT(*high, 0.95f);
}

TEST_F(BonusSliderPanel, DecliningTheBonusHidesThePanelAndRaisesTheCancel) {
  LoadGame();
  zurlings::BonusSlider* slider = zurlings::UIManager::Instance()->BonusSlider();
  int cancels = 0;
  slider->OnActionCanceledBonusObserver.Add([&cancels] { ++cancels; });
  slider->Show();

  ASSERT_TRUE(ButtonNamed("NoThanksButton").Click());

  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(ObjectNamed("BonusPanel").ActiveInHierarchy());
}

TEST_F(BonusSliderPanel, ShowingAgainRestartsTheSwingFromZeroWithAFreshSpeed) {
  LoadGame();
  zurlings::BonusSlider* slider = zurlings::UIManager::Instance()->BonusSlider();
  const engine::Slider& needle = ComponentOn<engine::Slider>("Needle");
  const float offset = AuthoredField("BonusSlider", "m_Offset").get<float>();
  slider->Show();
  // Moves the needle off zero, so that the second Show has something to reset.
  RunFor(0.7f);
  slider->Show();
  EXPECT_EQ(needle.Value(), 0.0f);

  Frame();
  // One frame into the swing, at speed 2 or 3 radians per second.
  const auto at = [&](float speed) { return (std::sin(kFrame * speed - offset) + 1.0f) * 0.5f; };
  // Either speed is accepted, since Show may pick a different one than before. After one frame the
  // phase, before the offset, is 1/30 radian at speed 2 and 1/20 at speed 3; had the time run on
  // from the first Show, it would be above 1.4.
  EXPECT_TRUE(std::abs(needle.Value() - at(2.0f)) < 1e-5f || std::abs(needle.Value() - at(3.0f)) < 1e-5f)
      << needle.Value();
}

template <class T>
std::vector<T*> Found(const engine::GameObject& root) {
  std::vector<T*> found;
  root.GetComponentsInChildren(found, true);
  return found;
}

// A panel authored with a single multiplier reports it wherever the needle stands.
TEST(BonusSliderSingleMultiplier, EveryClaimReportsTheOneMultiplier) {
  TestApp t;
  testing_support::InstallWholeGame(t);
  t.WriteAsset("ui/OneBonus", R"({"root": {"name": "Bonus", "components": [
      {"type": "BonusSlider", "m_Parent": {"ref": "panel"}, "m_Slider": {"ref": "needle"},
       "m_BonusMultilplayers": [4], "m_Claim": {"ref": "claim"}, "m_Continue": {"ref": "decline"}}],
    "children": [{"name": "Panel", "id": "panel", "children": [
      {"name": "Needle", "id": "needle", "components": [{"type": "RectNode"}, {"type": "Slider"}]},
      {"name": "Claim", "id": "claim", "components": [{"type": "RectNode"}, {"type": "Button"}]},
      {"name": "Decline", "id": "decline", "components": [{"type": "RectNode"}, {"type": "Button"}]}]}]}})");
  engine::GameObject* bonus = t.Scene().Instantiate(t.App().Assets().LoadTemplate("ui/OneBonus"));
  ASSERT_NE(bonus, nullptr);
  t.Frames(1);
  const std::vector<engine::Slider*> needles = Found<engine::Slider>(*bonus);
  // The claim button is authored before the decline button, and the loop below relies on that
  // order when it clicks the front one.
  const std::vector<engine::Button*> buttons = Found<engine::Button>(*bonus);
  auto* slider = bonus->GetComponent<zurlings::BonusSlider>();
  ASSERT_TRUE(slider && needles.size() == 1 && buttons.size() == 2);
  std::vector<int> claimed;
  slider->OnActionEvaluateBonusObserver.Add([&claimed](int m) { claimed.push_back(m); });
  for (float needle : {0.0f, 0.3f, 1.0f}) {
    // A claim hides the panel, so it is shown again for the next needle value.
    slider->Show();
    needles.front()->SetValue(needle);
    ASSERT_TRUE(buttons.front()->Click());
  }
  EXPECT_EQ(claimed, (std::vector<int>{4, 4, 4}));
}

}  // namespace
