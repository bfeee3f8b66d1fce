/*
 * Holds the game's own catalogue to its rules, then feeds small made-up ones to CheckCatalogue.
 * The first tests load the real content and look at category sizes, prices and the growth of
 * strength over generations. The others use TestCatalogue: Kind() writes the Zurling kinds,
 * Write() the catalogue that refers to them, and Check() returns the faults as texts, none for a
 * sound catalogue. WriteSound() fills the lists without writing the catalogue, so a test can spoil
 * an entry before it calls Write().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "characters/CharacterContent.h"
#include "characters/GameContentApp.h"
#include "characters/Player.h"
#include "characters/Zurling.h"
#include "data/Catalogue.h"
#include "data/CatalogueCheck.h"
#include "data/LoadDataAsset.h"
#include "platform/content/Template.h"

namespace {

using testing_support::GameContentApp;
using testing_support::TestApp;
using testing_support::TestZurling;
using zurlings::Catalogue;
using zurlings::CheckCatalogue;
using zurlings::LoadDataAsset;

// Reads the card from the template's prototype without placing anything in a scene. The template
// has to carry a Zurling, as the result is used at once; the reference points into its data, so
// the assets must outlive it.
const zurlings::CardData& CardOf(const engine::TemplateRef& zurling) {
  return zurling.Prototype<zurlings::Zurling>()->ZurlingDataInfo()->CardInfo;
}

// ---- the game's catalogue

TEST(GameCatalogue, PassesTheContentCheck) {
  GameContentApp game;
  // Comparing with an empty list instead of asking for its size makes a failure print the faults.
  EXPECT_EQ(CheckCatalogue(game.App().Assets()), std::vector<std::string>{});
}

TEST(GameCatalogue, HasThreeCategoriesOfAtLeastSixGenerationsThatGrowStronger) {
  GameContentApp game;
  const auto catalogue = LoadDataAsset<Catalogue>(game.App().Assets(), Catalogue::kResourcePath);
  ASSERT_EQ(catalogue->ZurlingCategories.size(), 3u);
  // Starting from 0 makes the first price positive, as well as each later one higher than the
  // last.
  int lastPrice = 0;
  for (const zurlings::ZurlingCategory& category : catalogue->ZurlingCategories) {
    EXPECT_GT(category.Price, lastPrice);
    lastPrice = category.Price;
    EXPECT_TRUE(category.ButtonPrefabs);
    ASSERT_GE(category.ListOfZurlings.size(), 6u);
    for (size_t g = 1; g < category.ListOfZurlings.size(); ++g) {
      const zurlings::CardData& weaker = CardOf(category.ListOfZurlings[g - 1]);
      const zurlings::CardData& stronger = CardOf(category.ListOfZurlings[g]);
      EXPECT_GT(stronger.Health, weaker.Health) << stronger.Name;
      EXPECT_GT(stronger.AttackDamage, weaker.AttackDamage) << stronger.Name;
      // The weakest generation needs no check of its own: its health is below that of the next
      // one, which is bounded here.
      EXPECT_LE(stronger.Health, zurlings::Zurling::kMaxHealth) << stronger.Name;
      EXPECT_TRUE(stronger.Logo.IsSet() && stronger.Silhouette.IsSet()) << stronger.Name;
    }
  }
}

TEST(GameCatalogue, HasFourSkinsAndAListForTheBossDuel) {
  GameContentApp game;
  const auto catalogue = LoadDataAsset<Catalogue>(game.App().Assets(), Catalogue::kResourcePath);
  ASSERT_GE(catalogue->PlayerCategories.size(), 4u);
  for (const zurlings::PlayerCategory& skin : catalogue->PlayerCategories) {
    const zurlings::Player* trainer = skin.PlayerPrefabs.Prototype<zurlings::Player>();
    ASSERT_NE(trainer, nullptr);
    EXPECT_EQ(trainer->PlayerDataInfo()->PlayerType, zurlings::PlayerType::CLIENT);
    EXPECT_FALSE(trainer->PlayerDataInfo()->CardInfo.Name.empty());
  }
  EXPECT_FALSE(catalogue->BossFightZurlings.empty());
}

// ---- the content check on broken catalogues

// A small catalogue of test content: Zurling kinds by (name, category, generation)
// in the merge board's categories, and the collection's lists.
class TestCatalogue {
 public:
  // Leaves the app without a data/Catalogue, which the missing catalogue test relies on.
  TestCatalogue() {
    testing_support::InstallWholeGame(m_T);
    testing_support::CopyZurlingAssets(m_T);
  }
  // Writes the kind and returns its template path.
  std::string Kind(const std::string& name, int category, int generation, const std::string& file = "") {
    // A separate file name lets two kinds carry the same name, as the shared lock key test needs:
    // both are called Ab but lie in data/AbEarly and data/AbLate.
    return testing_support::WriteZurling(
        m_T, TestZurling().Name(name).File(file).Kind(category, generation));
  }
  // Writes data/Catalogue with these categories (lists of template paths) and the
  // collection lists (lists of kind names).
  void Write(const std::vector<std::vector<std::string>>& categories,
             const std::vector<std::vector<std::string>>& collection) {
    nlohmann::json doc = {{"type", "Catalogue"}};
    doc["ZurlingCategories"] = nlohmann::json::array();
    for (const auto& category : categories) {
      nlohmann::json list = nlohmann::json::array();
      for (const std::string& path : category) list.push_back({{"template", path}});
      // All categories get the same price; the sound catalogue passes with that, so the content
      // check does not demand rising prices.
      doc["ZurlingCategories"].push_back({{"Price", 10}, {"ListOfZurlings", list}});
    }
    for (size_t c = 0; c < collection.size(); ++c) {
      nlohmann::json list = nlohmann::json::array();
      // Built from the kind's name, so a kind stored under another file name cannot be listed here
      // by its own name.
      for (const std::string& name : collection[c]) list.push_back({{"asset", "data/" + name}});
      // The keys count from 1: collection[0] becomes Category1List.
      doc["Category" + std::to_string(c + 1) + "List"] = list;
    }
    m_T.WriteAsset("data/Catalogue", doc.dump());
  }
  std::vector<std::string> Check() { return CheckCatalogue(m_T.App().Assets()); }

 private:
  TestApp m_T;
};

bool Mentions(const std::vector<std::string>& faults, const std::vector<std::string>& words) {
  for (const std::string& fault : faults) {
    // All words must occur in one and the same fault, in any order; words spread over two faults
    // do not match.
    bool all = true;
    for (const std::string& w : words) all = all && fault.find(w) != std::string::npos;
    if (all) return true;
  }
  return false;
}

// Three sound categories of two generations each, with the matching collection.
void WriteSound(TestCatalogue& c, std::vector<std::vector<std::string>>& categories,
                std::vector<std::vector<std::string>>& collection) {
  const char* names[3][2] = {{"Leafa", "Leafb"}, {"Fira", "Firb"}, {"Tida", "Tidb"}};
  // The lists count from 0 but kinds from 1: Fira in categories[1][0] has category 2 and
  // generation 1. Entries are appended, so both vectors must come in empty.
  for (int cat = 0; cat < 3; ++cat) {
    categories.push_back({c.Kind(names[cat][0], cat + 1, 1), c.Kind(names[cat][1], cat + 1, 2)});
    collection.push_back({names[cat][0], names[cat][1]});
  }
}

TEST(CatalogueCheck, ASoundCatalogueHasNoFault) {
  TestCatalogue c;
  std::vector<std::vector<std::string>> categories, collection;
  WriteSound(c, categories, collection);
  c.Write(categories, collection);
  EXPECT_EQ(c.Check(), std::vector<std::string>{});
}

TEST(CatalogueCheck, NamesATemplateAtTheWrongGeneration) {
  TestCatalogue c;
  std::vector<std::vector<std::string>> categories, collection;
  WriteSound(c, categories, collection);
  // Firb of generation 2 now stands first in the second category, where generation 1 belongs.
  std::swap(categories[1][0], categories[1][1]);
  c.Write(categories, collection);
  const auto faults = c.Check();
  EXPECT_TRUE(Mentions(faults, {"data/Catalogue", "ZurlingCategories[1].ListOfZurlings[0]", "characters/Firb",
                                "generation 2", "generation 1 belongs"}))
      << testing::PrintToString(faults);
}

TEST(CatalogueCheck, NamesATemplateInTheWrongCategory) {
  TestCatalogue c;
  std::vector<std::vector<std::string>> categories, collection;
  WriteSound(c, categories, collection);
  // At index 2 generation 3 is right, so only the category is wrong: 3 in place of 1.
  categories[0].push_back(c.Kind("Stranger", 3, 3));
  c.Write(categories, collection);
  EXPECT_TRUE(Mentions(c.Check(), {"ZurlingCategories[0].ListOfZurlings[2]", "'Stranger' (category 3, generation 3)",
                                   "category 1, generation 3 belongs"}));
}

TEST(CatalogueCheck, NamesBothCardsOfASharedLockKey) {
  TestCatalogue c;
  std::vector<std::vector<std::string>> categories, collection;
  WriteSound(c, categories, collection);
  // Kinds outside the catalogue's lists still share the lock key space.
  c.Kind("Ab", 1, 12, "AbEarly");
  c.Kind("Ab", 11, 2, "AbLate");
  c.Write(categories, collection);
  const auto faults = c.Check();
  // One fault has to name both cards; a report for each card would give two.
  EXPECT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
  EXPECT_TRUE(Mentions(faults, {"data/AbEarly", "data/AbLate", "'Ab112'"})) << testing::PrintToString(faults);
}

TEST(CatalogueCheck, NamesCollectionListsOfUnequalLength) {
  TestCatalogue c;
  std::vector<std::vector<std::string>> categories, collection;
  WriteSound(c, categories, collection);
  // The lengths become 2, 2 and 1, and the fault names the first and third list.
  collection[2].pop_back();
  c.Write(categories, collection);
  EXPECT_TRUE(Mentions(c.Check(), {"the collection's lists differ in length", "Category1List 2", "Category3List 1"}));
}

TEST(CatalogueCheck, NamesAnEmptyCollectionListAndAMissingTutorialGeneration) {
  TestCatalogue c;
  std::vector<std::vector<std::string>> categories, collection;
  WriteSound(c, categories, collection);
  // Two faults at once: the first category keeps only generation 1, and the second collection list
  // holds nothing.
  categories[0].pop_back();
  collection[1].clear();
  c.Write(categories, collection);
  const auto faults = c.Check();
  EXPECT_TRUE(Mentions(faults, {"Category2List", "at least one kind"}));
  EXPECT_TRUE(Mentions(faults, {"merge tutorial needs category 1 with generations 1 and 2"}));
}

TEST(CatalogueCheck, ReportsAMissingCatalogueAsAFaultNamingIt) {
  TestCatalogue c;
  EXPECT_TRUE(Mentions(c.Check(), {"data/Catalogue"}));
}

}  // namespace
