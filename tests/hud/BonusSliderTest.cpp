#include <algorithm>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "hud/BonusSlider.h"
#include "hud/UIManager.h"
#include "platform/ui/Slider.h"
#include "support/GameSceneTest.h"

namespace {

using testing_support::GameSceneTest;
using BonusSliderPanel = GameSceneTest;

struct ClaimCase {
  float needle;
  int multiplier;
};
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

  ComponentOn<engine::Slider>("Needle").SetValue(GetParam().needle);
  ASSERT_TRUE(ButtonNamed("ClaimButton").Click());

  EXPECT_EQ(claimed, std::vector<int>{GetParam().multiplier});
  EXPECT_FALSE(ObjectNamed("BonusPanel").ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(NeedleToMultiplier, BonusSliderClaimTest,
                         ::testing::Values(ClaimCase{0.0f, 2}, ClaimCase{0.1f, 3}, ClaimCase{0.25f, 3},
                                           ClaimCase{0.26f, 5}, ClaimCase{0.75f, 3}, ClaimCase{0.76f, 2},
                                           ClaimCase{1.0f, 2}));

TEST_F(BonusSliderPanel, BonusSliderStaysHiddenUntilShownAndSwingsThen) {
  LoadGame();
  EXPECT_FALSE(ObjectNamed("BonusPanel").ActiveInHierarchy());
  const engine::Slider& needle = ComponentOn<engine::Slider>("Needle");
  RunFor(0.5f);
  EXPECT_EQ(needle.Value(), 0.0f) << "still before Show";

  zurlings::UIManager::Instance()->BonusSlider()->Show();
  std::vector<float> values;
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

}  // namespace
