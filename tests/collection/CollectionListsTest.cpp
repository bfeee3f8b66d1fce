/*
 * Builds a small collection panel from JSON assets written by the test, so that list lengths and
 * card parts can differ from those of the real game. Build writes the card template, the kinds and
 * the panel template, then instantiates the panel and runs two frames; it has to be called before
 * anything else in a test. The tests then look at the cards the panel made, the children left
 * under Content and the captured log.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "characters/GameContentApp.h"
#include "collection/CollectionPanel.h"
#include "collection/CollectionVisual.h"
#include "platform/content/AssetLoader.h"
#include "platform/ui/Text.h"
#include "support/TestApp.h"

namespace {

using nlohmann::json;
using testing_support::TestApp;

// The nested braces make a JSON object, such as {"ref": "name"}, which points at the node with
// that id in the same template.
json Ref(const std::string& id) { return {{"ref", id}}; }

// A collection of the test's own: lists of the given lengths, and a card template
// without background variants.
class CollectionListsTest : public ::testing::Test {
 protected:
  // Expects three lengths, one per category, since the loop reads entries 0 to 2 unchecked. All
  // assets are written before the panel template is loaded, because that template names the card
  // template and the kinds by path.
  void Build(std::vector<int> lengths) {
    testing_support::InstallWholeGame(t);
    t.WriteAsset("sprites/manifest", R"({})");
    // Each Ref matches the id of a child below, so the two must be changed together. No background
    // field is given, which is the case the last test depends on.
    t.WriteAsset("ui/Card",
                 json{{"root",
                       {{"name", "Card"},
                        {"components",
                         {{{"type", "CollectionVisual"},
                           {"m_NameTxt", Ref("name")},
                           {"m_LevelTxt", Ref("level")},
                           {"m_Locked", Ref("locked")},
                           {"m_Unlocked", Ref("unlocked")}}}},
                        {"children",
                         {{{"name", "Name"}, {"id", "name"}, {"components", {{{"type", "Text"}}}}},
                          {{"name", "Level"}, {"id", "level"}, {"components", {{{"type", "Text"}}}}},
                          {{"name", "Locked"}, {"id", "locked"}},
                          {{"name", "Unlocked"}, {"id", "unlocked"}}}}}}}
                     .dump());
    // Kept as a separate value because the three category lists are added to it in the loop before
    // it goes into the template.
    json panel = {{"type", "CollectionPanel"},     {"m_ParentGO", Ref("panel")}, {"m_ContentRT", Ref("content")},
                  {"m_CollectionVisualPrefabs", {{"template", "ui/Card"}}}};
    // Both numbers count from 1 and form the names: category 3, generation 1 gives the asset
    // "data/kind31" with the name "Kind31". A length of 0 skips the inner loop and leaves an empty
    // array, so the list field is still present.
    for (int category = 1; category <= 3; ++category) {
      json list = json::array();
      for (int generation = 1; generation <= lengths[static_cast<size_t>(category - 1)]; ++generation) {
        const std::string path = "data/kind" + std::to_string(category) + std::to_string(generation);
        t.WriteAsset(path, json{{"type", "ZurlingData"},
                                {"CardInfo",
                                 {{"Name", "Kind" + std::to_string(category) + std::to_string(generation)},
                                  {"Catagory", category},
                                  {"Generation", generation}}}}
                               .dump());
        list.push_back({{"asset", path}});
      }
      panel["m_Category" + std::to_string(category) + "List"] = list;
    }
    // Content starts with a child called "Old", so the tests can tell whether the panel clears
    // authored children before showing its own cards.
    t.WriteAsset("ui/Collection",
                 json{{"root",
                       {{"name", "Collection"},
                        {"components", {panel}},
                        {"children",
                         {{{"name", "Panel"},
                           {"id", "panel"},
                           {"children", {{{"name", "Content"}, {"id", "content"}, {"children", {{{"name", "Old"}}}}}}}}}}}}}
                     .dump());
    engine::GameObject* made = t.Scene().Instantiate(t.App().Assets().LoadTemplate("ui/Collection"));
    ASSERT_NE(made, nullptr);
    collection = made->GetComponent<zurlings::CollectionPanel>();
    // The old child goes at the end of the first frame, so counting the children of Content needs
    // at least one frame to have passed.
    t.Frames(2);
  }
  // Throws when the object is missing, since a reference cannot be null; gtest reports the
  // exception as a failure of that test.
  engine::GameObject& Content() {
    engine::GameObject* content = t.Scene().FindObject("Content");
    if (!content) throw std::runtime_error("no Content");
    return *content;
  }
  static std::string Label(const zurlings::CollectionVisual& card, const std::string& name) {
    const engine::GameObject* child = card.Owner().FindChild(name);
    const engine::Text* text = child ? child->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "<none>";
  }

  TestApp t;
  // Set by Build and pointing into the scene held by t, so it is usable only while t lives.
  zurlings::CollectionPanel* collection = nullptr;
};

TEST_F(CollectionListsTest, UnequalListsBuildNoCardAndSaySo) {
  // The third list is one short, so the last row could not be filled; the panel is expected to
  // build nothing rather than eleven cards.
  Build({4, 4, 3});
  EXPECT_TRUE(collection->Cards().empty());
  collection->OpenPanel();
  t.Frames(1);
  EXPECT_EQ(Content().ChildCount(), 0u) << "the authored children are cleared all the same";
  bool named = false;
  // Scans the captured lines for the message, so other log output before or after it does no harm.
  for (const std::string& line : t.App().Log().Captured())
    named = named || line.find("the three category lists hold 4, 4 and 3 kinds") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(CollectionListsTest, EmptyListsBuildNoCard) {
  // The lengths agree here, so this reaches the empty case without the mismatch of the test above.
  Build({0, 0, 0});
  EXPECT_TRUE(collection->Cards().empty());
}

TEST_F(CollectionListsTest, ACardWithoutBackgroundsStillGetsItsLevelLabel) {
  Build({2, 2, 2});
  ASSERT_EQ(collection->Cards().size(), 6u);
  EXPECT_EQ(Content().ChildCount(), 6u) << "the old child is gone at the end of the first frame";
  // Cards run across the categories before moving to the next generation: index 0 is Kind11, 1 is
  // Kind21 and 2 is Kind31. The level label shows the category, 3, and not the generation, which
  // is 1.
  const zurlings::CollectionVisual* third = collection->Cards()[2].Get();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(Label(*third, "Level"), "Level 3");
  EXPECT_EQ(Label(*third, "Name"), "Kind31");
}

}  // namespace
