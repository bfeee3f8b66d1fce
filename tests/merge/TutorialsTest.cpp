#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/Zurling.h"
#include "data/StoredKeys.h"
#include "merge/Tutorials.h"
#include "platform/content/AssetLoader.h"
#include "platform/ui/Button.h"
#include "support/GameSceneTest.h"

namespace {

using testing_support::GameSceneTest;
using zurlings::Tutorials;
using zurlings::Zurling;
namespace keys = zurlings::StoredKeys;

class TutorialsTest : public GameSceneTest {
 protected:
  void LoadFresh() {
    LoadGame();
    tutorial = Tutorials::Instance();
    ASSERT_NE(tutorial, nullptr);
  }
  // Three purchase buttons of the test's own, in category order.
  std::vector<engine::Button*> MakeButtons() {
    std::vector<engine::Button*> made;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* object = Scene().CreateObject("TestBuy" + std::to_string(i), &ObjectNamed("MergeUI"));
      object->SetPosition(engine::Vec3(200.0f + 300.0f * static_cast<float>(i), 500.0f, 0.0f));
      made.push_back(object->AddComponent<engine::Button>());
    }
    return made;
  }
  static std::vector<engine::Ref<engine::Button>> Refs(const std::vector<engine::Button*>& buttons) {
    return {buttons.begin(), buttons.end()};
  }
  Zurling& Spawn(const std::string& kind) {
    engine::GameObject* made = Scene().Instantiate(App().Assets().LoadTemplate("characters/zurlings/" + kind));
    return *made->GetComponent<Zurling>();
  }
  engine::GameObject& TapPointer() { return ObjectNamed("TapPointer"); }
  engine::GameObject& MergePointer() { return ObjectNamed("MergePointer"); }
  engine::Button& Battle() { return ButtonNamed("BattleButton"); }

  Tutorials* tutorial = nullptr;
};

TEST_F(TutorialsTest, FlagsAreStoredAs69AndNeverCleared) {
  LoadFresh();
  EXPECT_FALSE(Tutorials::IsMergeTutorialFinished());
  EXPECT_FALSE(Tutorials::IsGameplayTutorialFinished());
  Tutorials::SetIsMergeTutorialFinished(false);
  EXPECT_FALSE(Store().HasKey(keys::kMergeTutorialFinished));

  Tutorials::SetIsMergeTutorialFinished(true);
  Tutorials::SetIsGameplayTutorialFinished(true);
  Tutorials::SetIsMergeTutorialFinished(false);
  Tutorials::SetIsGameplayTutorialFinished(false);
  EXPECT_EQ(Store().GetInt(keys::kMergeTutorialFinished), 69);
  EXPECT_EQ(Store().GetInt(keys::kGameplayTutorialFinished), 69);
  EXPECT_TRUE(Tutorials::IsMergeTutorialFinished());
  EXPECT_TRUE(Tutorials::IsGameplayTutorialFinished());
}

TEST_F(TutorialsTest, PointersStartHidden) {
  LoadFresh();
  EXPECT_FALSE(TapPointer().ActiveSelf());
  EXPECT_FALSE(MergePointer().ActiveSelf());
}

TEST_F(TutorialsTest, InitOnAFreshStoreLeavesOnlyTheFirstPurchaseButtonOn) {
  LoadFresh();
  auto buttons = MakeButtons();
  tutorial->Init(Refs(buttons));

  EXPECT_TRUE(ObjectNamed("TutorialOverlay").ActiveSelf());
  EXPECT_TRUE(buttons[0]->Interactable());
  EXPECT_FALSE(buttons[1]->Interactable());
  EXPECT_FALSE(buttons[2]->Interactable());
  EXPECT_FALSE(Battle().Interactable());
  EXPECT_TRUE(TapPointer().ActiveInHierarchy());
  EXPECT_EQ(TapPointer().Position(), buttons[0]->Owner().Position());
  EXPECT_FALSE(MergePointer().ActiveSelf());
}

TEST_F(TutorialsTest, InitAfterTheTutorialTouchesNothing) {
  Store().SetInt(keys::kMergeTutorialFinished, 69);
  LoadFresh();
  auto buttons = MakeButtons();
  tutorial->Init(Refs(buttons));

  EXPECT_FALSE(ObjectNamed("TutorialOverlay").ActiveSelf());
  for (const auto& b : buttons) EXPECT_TRUE(b->Interactable());
  EXPECT_TRUE(Battle().Interactable());
  EXPECT_FALSE(TapPointer().ActiveSelf());
}

struct Placement {
  int cell;
  const char* kind;
};

// Only first-generation Zurlings of the first category in cells 0 and 1 count.
TEST_F(TutorialsTest, CountsOnlyTheTutorialKindInTheTutorialCells) {
  LoadFresh();
  tutorial->Init(Refs(MakeButtons()));
  const Placement ignored[] = {{2, "Sprout"}, {0, "Cinder"}, {1, "Fernling"}, {-1, "Sprout"}, {5, "Sprout"}};
  for (const Placement& p : ignored) {
    tutorial->OnZurlingAdded(p.cell, Spawn(p.kind));
    EXPECT_EQ(tutorial->ZurSetCount(), 0) << p.kind << " in cell " << p.cell;
  }
}

TEST_F(TutorialsTest, TwoTutorialZurlingsSwitchToTheMergeStep) {
  LoadFresh();
  auto buttons = MakeButtons();
  tutorial->Init(Refs(buttons));

  tutorial->OnZurlingAdded(0, Spawn("Sprout"));
  EXPECT_EQ(tutorial->ZurSetCount(), 1);
  EXPECT_TRUE(TapPointer().ActiveSelf()) << "one purchase alone keeps the buy step";
  EXPECT_TRUE(buttons[0]->Interactable());

  tutorial->OnZurlingAdded(1, Spawn("Sprout"));
  EXPECT_EQ(tutorial->ZurSetCount(), 2);
  EXPECT_FALSE(TapPointer().ActiveSelf());
  EXPECT_TRUE(MergePointer().ActiveSelf());
  for (const auto& b : buttons) EXPECT_FALSE(b->Interactable());
  EXPECT_FALSE(Battle().Interactable());

  // A third one (a rebuilt board raising its events late) counts no further.
  tutorial->OnZurlingAdded(0, Spawn("Sprout"));
  EXPECT_EQ(tutorial->ZurSetCount(), 2);
}

TEST_F(TutorialsTest, TheTutorialMergeOpensBattleAndPressingItStoresTheFlag) {
  LoadFresh();
  tutorial->Init(Refs(MakeButtons()));
  tutorial->OnZurlingAdded(0, Spawn("Sprout"));
  tutorial->OnZurlingAdded(1, Spawn("Sprout"));

  tutorial->OnZurlingMerge(2, Spawn("Fernling"));
  tutorial->OnZurlingMerge(1, Spawn("Thornpup"));
  EXPECT_EQ(tutorial->ZurSetCount(), 2) << "another cell or generation is not the tutorial merge";

  tutorial->OnZurlingMerge(1, Spawn("Fernling"));
  EXPECT_EQ(tutorial->ZurSetCount(), 3);
  EXPECT_FALSE(MergePointer().ActiveSelf());
  EXPECT_TRUE(Battle().Interactable());
  EXPECT_TRUE(TapPointer().ActiveSelf());
  EXPECT_EQ(TapPointer().Position(), Battle().Owner().Position());
  EXPECT_FALSE(Tutorials::IsMergeTutorialFinished());

  ASSERT_TRUE(Battle().Click());
  EXPECT_EQ(Store().GetInt(keys::kMergeTutorialFinished), 69);
}

}  // namespace
