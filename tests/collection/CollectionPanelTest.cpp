/*
 * Checks the collection panel of the loaded game scene: the order of its cards, their texts and
 * backgrounds, and the switch between locked and unlocked faces. SetUp loads the scene and finds
 * the panel, and the helpers then reach a card by index and its parts by name. Lock state is
 * changed through the kind's card data or by a purchase on the board, and the tests read the
 * result from the cards after the panel is opened again.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collection/CollectionPanel.h"
#include "collection/CollectionVisual.h"
#include "data/LoadDataAsset.h"
#include "data/ZurlingData.h"
#include "merge/Merging.h"
#include "merge/Tutorials.h"
#include "platform/content/AssetLoader.h"
#include "platform/ui/ScrollView.h"
#include "support/GameSceneTest.h"

namespace {

using testing_support::GameSceneTest;
using zurlings::CollectionPanel;
using zurlings::CollectionVisual;

class CollectionPanelTest : public GameSceneTest {
 protected:
  // Runs before each test, so the tests need no load call. The component sits on the object
  // "Collection", while PanelShown watches the separate object "CollectionPanel" that opens and
  // closes.
  void SetUp() override {
    LoadGame();
    panel = &ComponentOn<CollectionPanel>("Collection");
  }
  const zurlings::CardData& Card(const std::string& kind) {
    return zurlings::LoadDataAsset<zurlings::ZurlingData>(App().Assets(), "data/zurlings/" + kind)->CardInfo;
  }
  // An index past the end makes at() throw, and a card that no longer exists throws here, so
  // callers always get a live reference.
  CollectionVisual& CardAt(size_t i) {
    CollectionVisual* card = panel->Cards().at(i).Get();
    if (!card) throw std::runtime_error("card " + std::to_string(i) + " is gone");
    return *card;
  }
  // Searches below a single card, because every card repeats the same part names. The walk uses a
  // stack and ignores whether objects are active, so a hidden face is found too. The card's own
  // object is checked first, and among siblings the last one is visited before the others.
  engine::GameObject& Part(size_t card, const std::string& name) {
    engine::GameObject* found = nullptr;
    std::vector<engine::GameObject*> open{&CardAt(card).Owner()};
    while (!open.empty() && !found) {
      engine::GameObject* o = open.back();
      open.pop_back();
      if (o->Name() == name) found = o;
      for (size_t c = 0; c < o->ChildCount(); ++c) open.push_back(o->GetChild(c));
    }
    if (!found) throw std::runtime_error("card has no " + name);
    return *found;
  }
  std::string CardText(size_t card, const std::string& name) {
    const engine::Text* label = Part(card, name).GetComponent<engine::Text>();
    if (!label) throw std::runtime_error(name + " is no label");
    return label->GetText();
  }
  void Open() { ASSERT_TRUE(ButtonNamed("CollectionButton").Click()); }
  bool PanelShown() { return ObjectNamed("CollectionPanel").ActiveInHierarchy(); }

  CollectionPanel* panel = nullptr;
};

// The expected names form rows of three, one row per generation with categories 1 to 3 across. A
// kind's index is therefore (generation - 1) * 3 + (category - 1). The cards are read without
// opening the panel, which shows that they are built at scene start.
TEST_F(CollectionPanelTest, StartsClosedWithEveryKindBuiltRowByRow) {
  EXPECT_FALSE(PanelShown());
  const char* const expected[] = {"Sprout",   "Cinder",    "Droplet",   "Fernling", "Emberkit",  "Rippler",
                                  "Thornpup", "Flarefang", "Splashfin", "Briarback", "Blazemane", "Wavecrest",
                                  "Oakhorn",  "Pyroclaw",  "Tidehorn",  "Elderwood", "Infernox",  "Leviawave"};
  // Stops the test on a wrong count, so the loop below does not ask for cards that are not there.
  ASSERT_EQ(panel->Cards().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(CardText(i, "Name"), expected[i]) << "card " << i;
    EXPECT_TRUE(CardAt(i).IsLocked()) << "a fresh install knows no kind";
  }
}

TEST_F(CollectionPanelTest, AKindUnlockedWhileClosedShowsItsColourFaceOnTheNextOpening) {
  // The first opening shows Cinder as locked, so the second one has to refresh an existing card
  // and not merely draw it for the first time.
  Open();
  ASSERT_TRUE(ButtonNamed("CloseButton").Click());
  EXPECT_FALSE(PanelShown());

  Card("Cinder").SetIsLocked(false);
  Open();
  CollectionVisual& cinder = CardAt(1);
  EXPECT_FALSE(cinder.IsLocked());
  EXPECT_TRUE(Part(1, "UnlockedFace").ActiveInHierarchy());
  // Asks for the face's own switch, because a check of the hierarchy would also be false if just a
  // parent were hidden.
  EXPECT_FALSE(Part(1, "LockedFace").ActiveSelf());
  EXPECT_TRUE(CardAt(0).IsLocked()) << "the other kinds stay locked";
  EXPECT_TRUE(Part(0, "LockedFace").ActiveInHierarchy());
}

// The first purchase of a kind on the board unlocks its card in the store; the
// panel, closed meanwhile, shows it in colour at its next opening.
TEST_F(CollectionPanelTest, AKindBoughtOnTheBoardShowsInColourAtTheNextOpening) {
  // Marked as finished before any frames run, so the board sets itself up without the merge
  // tutorial.
  zurlings::Tutorials::SetIsMergeTutorialFinished(true);
  RunFor(0.2f);  // the board's set-up
  zurlings::Merging* board = zurlings::Merging::Instance();
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(board->CategoryButtons().at(1)->Click());  // Cinder, the first kind of category 2
  // The purchase brings up an unlock screen; its Continue button has to accept a click before the
  // collection is opened.
  ASSERT_TRUE(ButtonNamed("UnlockedContinue").Click());

  Open();
  EXPECT_EQ(CardText(1, "Name"), "Cinder");
  EXPECT_FALSE(CardAt(1).IsLocked());
  EXPECT_TRUE(Part(1, "UnlockedFace").ActiveInHierarchy());
  EXPECT_FALSE(Part(1, "LockedFace").ActiveSelf());
  EXPECT_TRUE(CardAt(0).IsLocked());
}

TEST_F(CollectionPanelTest, CardsShowTheBackgroundAndLevelOfTheirCategory) {
  Open();
  // Card 4 is Emberkit: category 2, generation 2.
  ASSERT_EQ(CardText(4, "Name"), "Emberkit");
  EXPECT_EQ(CardText(4, "Level"), "Level 2");
  // The variant number equals the category, so for Emberkit Background2 is on and 0, 1 and 3 are
  // off.
  for (int variant = 0; variant < 4; ++variant)
    EXPECT_EQ(Part(4, "Background" + std::to_string(variant)).ActiveSelf(), variant == 2) << "variant " << variant;
  EXPECT_EQ(CardText(0, "Level"), "Level 1");
  // Index 17 is 5 * 3 + 2, the sixth generation of category 3; its label reads 3, so the level
  // follows the category.
  EXPECT_EQ(CardText(17, "Level"), "Level 3");
}

TEST_F(CollectionPanelTest, OpeningScrollsBackToTheTop) {
  Open();
  engine::ScrollView& scroll = ComponentOn<engine::ScrollView>("ScrollView");
  // Moves the list away from the top, where 1.0 is the top, so that a reset on reopening can be
  // seen.
  scroll.SetVerticalNormalizedPosition(0.2f);
  panel->ClosePanel();
  Open();
  EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);
}

TEST_F(CollectionPanelTest, ClickingACardChangesNothing) {
  Open();
  Frame();
  engine::Button* face = CardAt(0).Owner().GetComponent<engine::Button>();
  ASSERT_NE(face, nullptr);
  // The button accepts the click, so the unchanged state below is not due to a disabled button.
  // Both the card and the kind's data are checked, after a frame in which a delayed reaction could
  // show.
  EXPECT_TRUE(face->Click());
  Frame();
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(CardAt(0).IsLocked());
  EXPECT_TRUE(Card("Sprout").IsLocked());
}

}  // namespace
