/*
 * Builds a small scene from assets written at run time, with a skin browser, an older picker and a
 * holder wearing a trainer, then clicks buttons by object name and checks what the holder ends up
 * wearing. SetUp writes the sprites first, then each skin's trainer, data and button template, and
 * last the scene template that ties them together by path and by "ref" id; only then is the scene
 * instantiated. The helpers look objects up afresh on each call, so a test may ask again after a
 * click has replaced some of them. Skin indexes follow the order of writing: Alder 0, Birch 1,
 * Cedar 2.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "characters/CharacterContent.h"
#include "characters/GameContentApp.h"
#include "characters/Player.h"
#include "collection/CharacterSelection.h"
#include "collection/CharacterSelectionNew.h"
#include "platform/content/AssetLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/TestApp.h"

namespace {

using nlohmann::json;
using testing_support::TestApp;

// The id has to match the "id" of an object in the same template: Ref("holder") pairs with the
// object that carries {"id", "holder"}.
json Ref(const std::string& id) { return {{"ref", id}}; }
// The name doubles as the id, so one string serves both Ref() in the JSON and Named() or Click()
// in the tests.
json ButtonObject(const std::string& name) {
  return {{"name", name}, {"id", name}, {"components", {{{"type", "RectNode"}}, {{"type", "Button"}}}}};
}
json ImageObject(const std::string& name) {
  return {{"name", name}, {"id", name}, {"components", {{{"type", "RectNode"}}, {{"type", "Image"}}}}};
}

// Three trainers of the test's own (only the first and the last with a logo), the
// skin browser and the older picker on them, and a trainer holder wearing the first.
class SkinSelectionContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::InstallWholeGame(t);
    t.WriteAsset("sprites/manifest", R"({"logo_a": {"color": [1, 0, 0, 1]}, "logo_c": {"color": [0, 0, 1, 1]},
                                        "outline": {"color": [0, 0, 0, 1]}})");
    json skins = json::array();
    for (const char* name : {"Alder", "Birch", "Cedar"}) {
      const std::string path = testing_support::WriteTrainer(t, testing_support::TestTrainer{.name = name});
      json card = {{"Name", name}, {"Silhouette", "outline"}, {"Catagory", 0}, {"Generation", 1}};
      // Birch gets no Logo key at all, not an empty one; the kept-picture test depends on that.
      if (std::string(name) != "Birch") card["Logo"] = std::string(name) == "Alder" ? "logo_a" : "logo_c";
      t.WriteAsset("data/" + std::string(name), json{{"type", "PlayerData"}, {"CardInfo", card}}.dump());
      t.WriteAsset("ui/Skin" + std::string(name), json{{"root", ButtonObject("SkinButton" + std::string(name))}}.dump());
      // The push order fixes the index that UnlockPlayer, OnACategoryButtonClick and SelectedIdx
      // work with, so reordering the names above breaks the tests' numbers.
      skins.push_back({{"PlayerPrefabs", {{"template", path}}}, {"ButtonPrefabs", {{"template", "ui/Skin" + std::string(name)}}}});
    }
    // Browser and picker get the same skin list and the same holder, so Worn() can check the
    // outcome of either one.
    const json browserComponent = {{"type", "CharacterSelectionNew"}, {"m_Parent", Ref("browser")}, {"m_AllCategories", skins},
                          {"m_CrossBtn", Ref("Cross")},      {"m_GoLeftBtn", Ref("Left")},  {"m_GoRightBtn", Ref("Right")},
                          {"m_SelectedBtn", Ref("Select")},  {"m_WrelHolder", Ref("holder")},
                          {"m_DisplayImg", Ref("Display")},  {"m_Siloet", Ref("Silhouette")}};
    const json picker = {{"type", "CharacterSelection"},      {"m_Parent", Ref("picker")},
                         {"m_CategoryButtonsParent", Ref("pickerButtons")}, {"m_AllCategories", skins},
                         {"m_ShowButton", Ref("Show")},        {"m_HideButton", Ref("Hide")},
                         {"m_WrelHolder", Ref("holder")}};
    const json root = {
        {"name", "Skins"},
        {"components", {browserComponent, picker}},
        {"children",
         {{{"name", "Holder"}, {"id", "holder"}, {"children", {{{"template", "characters/Alder"}, {"position", {3, 0, 0}}}}}},
          {{"name", "Browser"},
           {"id", "browser"},
           {"children",
            {ImageObject("Display"), ImageObject("Silhouette"), ButtonObject("Cross"), ButtonObject("Left"),
             ButtonObject("Right"), ButtonObject("Select")}}},
          {{"name", "Picker"},
           {"id", "picker"},
           {"children", {{{"name", "PickerButtons"}, {"id", "pickerButtons"}, {"children", {ButtonObject("Stale")}}}}}},
          ButtonObject("Show"),
          ButtonObject("Hide")}}};
    t.WriteAsset("ui/Skins", json{{"root", root}}.dump());
    skinsRoot = t.Scene().Instantiate(t.App().Assets().LoadTemplate("ui/Skins"));
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
    // browser without checking it for null.
    ASSERT_NE(skinsRoot, nullptr);
    t.Frames(1);
    browser = skinsRoot->GetComponent<zurlings::CharacterSelectionNew>();
    ASSERT_NE(browser, nullptr);
  }

  engine::GameObject& Named(const std::string& name) {
    // Has to find inactive objects too: Shown("Picker") on the closed picker must come back false
    // rather than throw.
    engine::GameObject* found = t.Scene().FindObject(name);
    if (!found) throw std::runtime_error("no " + name);
    return *found;
  }
  // False covers both an object without a Button and a press the button did not take, so
  // ASSERT_TRUE(Click(...)) checks that the press counted.
  bool Click(const std::string& name) {
    engine::Button* button = Named(name).GetComponent<engine::Button>();
    return button && button->Click();
  }
  bool Shown(const std::string& name) { return Named(name).ActiveInHierarchy(); }
  std::string Worn() {
    // Looks at the first child alone; a trainer left behind next to it shows up only in the
    // ChildCount checks.
    const engine::GameObject* first = Named("Holder").GetChild(0);
    const zurlings::Player* trainer = first ? first->GetComponent<zurlings::Player>() : nullptr;
    if (!trainer || !trainer->PlayerDataInfo()) return "";
    return trainer->PlayerDataInfo()->CardInfo.Name;
  }
  std::string DisplayedSprite() {
    const engine::Image* image = Named("Display").GetComponent<engine::Image>();
    return image ? image->GetSprite().name : "";
  }

  TestApp t;
  engine::GameObject* skinsRoot = nullptr;
  zurlings::CharacterSelectionNew* browser = nullptr;
};

TEST_F(SkinSelectionContentTest, TheWornSkinHasNoSelectButton) {
  browser->UnlockPlayer(1);
  browser->Open();
  EXPECT_EQ(Worn(), "Alder");
  EXPECT_TRUE(Shown("Display"));
  EXPECT_FALSE(Shown("Select")) << "Alder is worn already";
  ASSERT_TRUE(Click("Right"));
  EXPECT_TRUE(Shown("Select"));
}

TEST_F(SkinSelectionContentTest, SelectingWearsTheSkinInPlaceOfTheOldTrainerAndCloses) {
  browser->UnlockPlayer(1);
  browser->Open();
  ASSERT_TRUE(Click("Right"));
  // No frame runs between this click and the checks below, so the swap and the removal of the old
  // trainer must be complete when the click returns.
  ASSERT_TRUE(Click("Select"));

  engine::GameObject& holder = Named("Holder");
  ASSERT_EQ(holder.ChildCount(), 1u) << "the old trainer is gone at once";
  EXPECT_EQ(Worn(), "Birch");
  // The first trainer was authored at (3, 0, 0) under the holder, so a zero position shows that
  // the new one did not take over its offset.
  EXPECT_EQ(holder.GetChild(0)->LocalPosition(), engine::Vec3(0.0f));
  EXPECT_EQ(holder.GetChild(0)->LocalScale(), engine::Vec3(1.0f));
  EXPECT_FALSE(Shown("Browser"));

  browser->Open();
  // Reopening starts at the worn skin, index 1, and not back at index 0.
  EXPECT_EQ(browser->SelectedIdx(), 1);
  EXPECT_FALSE(Shown("Select")) << "Birch is worn now";
}

TEST_F(SkinSelectionContentTest, ASkinWithoutALogoKeepsThePreviousPicture) {
  // With all three unlocked, two presses of Right walk through Alder, Birch and Cedar. Birch lies
  // between two skins with different logos, so a kept picture can be told from a new one.
  for (int i = 0; i < 3; ++i) browser->UnlockPlayer(i);
  browser->Open();
  EXPECT_EQ(DisplayedSprite(), "logo_a");
  ASSERT_TRUE(Click("Right"));
  EXPECT_EQ(DisplayedSprite(), "logo_a") << "Birch has no logo";
  ASSERT_TRUE(Click("Right"));
  EXPECT_EQ(DisplayedSprite(), "logo_c");
}

TEST_F(SkinSelectionContentTest, WearingOutsideTheSkinListChangesNothing) {
  // Three skins give the valid indexes 0 to 2; 3 and -1 are the nearest values outside. The
  // handler is called directly because no skin button stands for such an index.
  browser->OnACategoryButtonClick(3);
  browser->OnACategoryButtonClick(-1);
  EXPECT_EQ(Worn(), "Alder");
  EXPECT_EQ(Named("Holder").ChildCount(), 1u);
}

TEST_F(SkinSelectionContentTest, TheOlderPickerOffersEverySkinLockedOrNot) {
  EXPECT_FALSE(Shown("Picker"));
  ASSERT_TRUE(Click("Show"));
  EXPECT_TRUE(Shown("Picker"));
  engine::GameObject& buttons = Named("PickerButtons");
  ASSERT_EQ(buttons.ChildCount(), 3u) << "the authored button is replaced by one per skin";
  // The copy carries the name of its template's root object, not the asset path "ui/SkinAlder";
  // the click on Cedar's button below relies on the same rule.
  EXPECT_EQ(buttons.GetChild(0)->Name(), "SkinButtonAlder");

  ASSERT_TRUE(Click("SkinButtonCedar"));  // Cedar is still locked
  EXPECT_EQ(Worn(), "Cedar");
  ASSERT_TRUE(Click("Hide"));
  EXPECT_FALSE(Shown("Picker"));
}

}  // namespace
