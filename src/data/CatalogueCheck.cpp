/*
 * Gathers content faults as text lines and carries on after each one. A checker walks the
 * catalogue's categories, collection lists, skins and boss entries, and files every card it meets
 * on the way. Finish then compares the filed cards for clashing lock keys, so it has to come after
 * the last AddCard and Check. The overload that takes a loader also files the cards of the data
 * assets on disk, and joins its own load errors with the checker's lines. Cards are held by
 * address, so their records must stay alive until Finish.
 */
#include "data/CatalogueCheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <unordered_set>

#include "characters/Player.h"
#include "characters/Zurling.h"
#include "data/Catalogue.h"
#include "data/LoadDataAsset.h"
#include "data/PlayerData.h"
#include "data/ZurlingData.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/content/Template.h"

namespace zurlings {

namespace {

// One card met while checking: the record holding it (the same record may be met
// several times) and where it was found.
struct CardEntry {
  // Compared by address only: it tells a record met twice from two records with equal cards.
  const void* record;
  const CardData* card;
  std::string where;
};

class CatalogueChecker {
 public:
  // Keeps a view of source, not a copy, so the text must outlive the checker.
  explicit CatalogueChecker(std::string_view source) : m_Source(source) {}

  // The same record may be added again; the place given first is the one that names it in
  // shared-key faults.
  void AddCard(const void* record, const CardData& card, std::string where) {
    m_Cards.push_back({record, &card, std::move(where)});
  }

  void Check(const Catalogue& catalogue) {
    CheckCategories(catalogue.ZurlingCategories);
    CheckCollection(catalogue);
    CheckSkins(catalogue.PlayerCategories);
    CheckBossFight(catalogue.BossFightZurlings);
  }

  // Moves the faults out, so it is meant to be called once, at the end.
  std::vector<std::string> Finish() {
    CheckSharedKeys();
    return std::move(m_Faults);
  }

  void Fault(const std::string& what) { m_Faults.push_back(std::string(m_Source) + ": " + what); }

 private:
  static std::string CardText(const CardData& card) {
    return "'" + card.Name + "' (category " + std::to_string(card.Catagory) + ", generation " +
           std::to_string(card.Generation) + ")";
  }

  static std::string Place(const std::string& field, size_t index) {
    return field + "[" + std::to_string(index) + "]";
  }

  // The card of a Zurling template, or nullptr after reporting why there is none.
  const ZurlingData* ZurlingEntry(const engine::TemplateRef& zurlingTemplate, const std::string& place) {
    // Each test guards the next step: the reference before its prototype, the prototype before its
    // data.
    if (!zurlingTemplate) {
      Fault(place + ": no template");
      return nullptr;
    }
    const Zurling* zurling = zurlingTemplate.Prototype<Zurling>();
    if (!zurling) {
      Fault(place + " (" + zurlingTemplate.Path() + "): the template's root has no Zurling");
      return nullptr;
    }
    const ZurlingData* data = zurling->ZurlingDataInfo().asset.get();
    if (!data) {
      Fault(place + " (" + zurlingTemplate.Path() + "): the Zurling has no ZurlingData");
      return nullptr;
    }
    // Filed for the lock key comparison as well, so every pass that resolves a Zurling through
    // here feeds CheckSharedKeys.
    AddCard(data, data->CardInfo, zurlingTemplate.Path());
    return data;
  }

  void CheckCategories(const std::vector<ZurlingCategory>& categories) {
    for (size_t p = 0; p < categories.size(); ++p) {
      const std::string list = Place("ZurlingCategories", p) + ".ListOfZurlings";
      const auto& zurlings = categories[p].ListOfZurlings;
      if (zurlings.empty()) Fault(list + ": a category needs at least one Zurling to sell");
      for (size_t g = 0; g < zurlings.size(); ++g) {
        const std::string place = Place(list, g);
        const ZurlingData* data = ZurlingEntry(zurlings[g], place);
        // ZurlingEntry has already reported the reason, and there is no card to compare.
        if (!data) continue;
        const CardData& card = data->CardInfo;
        // Positions count from 0 and cards from 1: ZurlingCategories[1].ListOfZurlings[2] must
        // hold a card of category 2, generation 3.
        const int wantCategory = static_cast<int>(p) + 1;
        const int wantGeneration = static_cast<int>(g) + 1;
        if (card.Catagory != wantCategory || card.Generation != wantGeneration)
          Fault(place + " (" + zurlings[g].Path() + "): card " + CardText(card) + " stands where category " +
                std::to_string(wantCategory) + ", generation " + std::to_string(wantGeneration) + " belongs");
      }
    }
    // The empty test comes first because front() on an empty vector is undefined.
    if (categories.empty() || categories.front().ListOfZurlings.size() < 2)
      Fault("ZurlingCategories: the merge tutorial needs category 1 with generations 1 and 2");
  }

  void CheckCollection(const Catalogue& catalogue) {
    const std::vector<engine::AssetRef<ZurlingData>>* lists[] = {&catalogue.Category1List, &catalogue.Category2List,
                                                                 &catalogue.Category3List};
    std::string lengths;
    bool unequal = false;
    for (size_t c = 0; c < 3; ++c) {
      const std::string name = "Category" + std::to_string(c + 1) + "List";
      const auto& list = *lists[c];
      if (list.empty()) Fault(name + ": the collection needs at least one kind per category");
      // Every list is measured against the first; for c = 0 that is the list itself, so it never
      // sets the flag.
      if (list.size() != lists[0]->size()) unequal = true;
      // Builds a summary such as "Category1List 5, Category2List 5, Category3List 4".
      lengths += (c ? ", " : "") + name + " " + std::to_string(list.size());
      for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) {
          Fault(Place(name, i) + ": no ZurlingData");
          continue;
        }
        AddCard(list[i].asset.get(), list[i]->CardInfo, std::string(m_Source) + " " + Place(name, i));
      }
    }
    // Told after the loop, when the summary covers all three lists, and as one fault however many
    // lists differ.
    if (unequal) Fault("the collection's lists differ in length (" + lengths + ")");
  }

  void CheckSkins(const std::vector<PlayerCategory>& skins) {
    for (size_t i = 0; i < skins.size(); ++i) {
      const std::string place = Place("PlayerCategories", i);
      const engine::TemplateRef& skin = skins[i].PlayerPrefabs;
      const Player* trainer = skin.Prototype<Player>();
      // A missing Player and a missing PlayerData both end as null here and share one fault below;
      // its text gives the template's path, or "no template" for an empty reference.
      const PlayerData* data = trainer ? trainer->PlayerDataInfo().asset.get() : nullptr;
      if (!data) {
        Fault(place + " (" + (skin ? skin.Path() : std::string("no template")) +
              "): needs a trainer template whose Player has a PlayerData");
        continue;
      }
      AddCard(data, data->CardInfo, skin.Path());
    }
  }

  void CheckBossFight(const std::vector<engine::TemplateRef>& zurlings) {
    // Only the template, its Zurling and its data are required here; position is not compared with
    // category or generation. The returned data is not needed, since ZurlingEntry files the card
    // itself.
    for (size_t i = 0; i < zurlings.size(); ++i) ZurlingEntry(zurlings[i], Place("BossFightZurlings", i));
  }

  // Name, category and generation run together into the lock key, so two kinds
  // whose pieces run together alike ("Ab", 1, 12 and "Ab", 11, 2) lock and unlock as one.
  void CheckSharedKeys() {
    // Points into m_Cards, which must not grow during the loop: a reallocation would leave the
    // pointers dangling.
    std::map<std::string, const CardEntry*> firstByKey;
    std::unordered_set<const void*> seen;
    for (const CardEntry& entry : m_Cards) {
      if (entry.card->Name.empty()) continue;  // a placeholder without a card
      // A record met both through its file and through a template is one card; without this skip
      // it would clash with itself.
      if (!seen.insert(entry.record).second) continue;
      const std::string key = entry.card->GetKeyPrefix();
      // emplace leaves an existing entry alone, so a third card with the same key is also reported
      // against the first.
      auto [it, added] = firstByKey.emplace(key, &entry);
      if (!added)
        m_Faults.push_back(entry.where + ": card " + CardText(*entry.card) + " shares the lock key '" + key +
                           "' with card " + CardText(*it->second->card) + " of " + it->second->where);
    }
  }

  std::string_view m_Source;
  std::vector<CardEntry> m_Cards;
  std::vector<std::string> m_Faults;
};

// Resource paths of the data assets of the given type under folder, in path order.
std::vector<std::string> DataAssetsOfType(engine::AssetLoader& assets, const std::string& folder,
                                          std::string_view type, std::vector<std::string>& faults) {
  std::vector<std::string> paths;
  const std::filesystem::path root = assets.Root();
  std::error_code ec;
  // A missing folder gives an empty result, not a fault.
  if (!std::filesystem::is_directory(root / folder, ec)) return paths;
  for (const auto& file : std::filesystem::recursive_directory_iterator(root / folder, ec)) {
    if (!file.is_regular_file() || file.path().extension() != ".json") continue;
    // Turns a file such as data/cards/A.json under the root into data/cards/A, with forward
    // slashes on every platform.
    std::string path = std::filesystem::relative(file.path(), root).replace_extension().generic_string();
    try {
      const nlohmann::json doc = assets.ReadJson(path);
      // contains must come before the lookup, because operator[] on a const json object has no
      // defined result for a missing key.
      if (doc.is_object() && doc.contains("type") && doc["type"] == type) paths.push_back(std::move(path));
    } catch (const engine::ContentError& e) {
      // An unreadable file is noted and the search goes on. Its type is unknown, so each search
      // that meets it notes it again.
      faults.push_back(e.Cause());
    }
  }
  // Directory iteration has no specified order; sorting keeps the fault lines, and the choice of
  // which card counts as first, the same from run to run.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// R needs a kAssetType and a CardInfo. The try sits inside the loop so that one malformed asset
// costs only its own card.
template <class R>
void AddDataAssets(engine::AssetLoader& assets, CatalogueChecker& checker, std::vector<std::string>& faults) {
  for (const std::string& path : DataAssetsOfType(assets, "data", R::kAssetType, faults)) {
    try {
      const engine::AssetRef<R> data = LoadDataAsset<R>(assets, path);
      checker.AddCard(data.asset.get(), data->CardInfo, path);
    } catch (const engine::ContentError& e) {
      faults.push_back(e.Cause());
    }
  }
}

}  // namespace

std::vector<std::string> CheckCatalogue(engine::AssetLoader& assets) {
  std::vector<std::string> faults;
  CatalogueChecker checker(Catalogue::kResourcePath);
  // Files first, so that a card found again through the catalogue is named by its file.
  AddDataAssets<ZurlingData>(assets, checker, faults);
  AddDataAssets<PlayerData>(assets, checker, faults);
  // A catalogue that fails to load becomes one line, and the cards already filed from data files
  // are still compared in Finish.
  try {
    checker.Check(*LoadDataAsset<Catalogue>(assets, Catalogue::kResourcePath));
  } catch (const engine::ContentError& e) {
    faults.push_back(e.Cause());
  }
  for (std::string& fault : checker.Finish()) faults.push_back(std::move(fault));
  // A file met by several passes (read for each kind of card, then through the
  // catalogue) is told once.
  std::unordered_set<std::string> told;
  // insert reports false for a text already in the set, so the first copy of each line stays and
  // the order is kept.
  std::erase_if(faults, [&](const std::string& fault) { return !told.insert(fault).second; });
  return faults;
}

// Compares only the cards this catalogue leads to; no data files are searched.
std::vector<std::string> CheckCatalogue(const Catalogue& catalogue, std::string_view source) {
  CatalogueChecker checker(source);
  checker.Check(catalogue);
  return checker.Finish();
}

}  // namespace zurlings
