#pragma once

#include <vector>

#include "data/PlayerCategory.h"
#include "data/ZurlingCategory.h"
#include "data/ZurlingData.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/TemplateRef.h"

namespace zurlings {

// Every list of the catalogue in one data asset ("type": "Catalogue",
// assets/data/Catalogue.json), so that the whole catalogue is authored in one place
// and checked as a whole. The merge board, the collection panel, the character
// selection and the boss duel are given these lists.
struct Catalogue {
  static constexpr const char* kAssetType = "Catalogue";
  // Resource path of the game's catalogue.
  static constexpr const char* kResourcePath = "data/Catalogue";

  // The merge board's purchase categories, in button order.
  std::vector<ZurlingCategory> ZurlingCategories;
  // The collection panel's kinds of categories 1, 2 and 3, by generation.
  std::vector<engine::AssetRef<ZurlingData>> Category1List;
  std::vector<engine::AssetRef<ZurlingData>> Category2List;
  std::vector<engine::AssetRef<ZurlingData>> Category3List;
  // The trainer skins, in browsing order; the first is unlocked from the start.
  std::vector<PlayerCategory> PlayerCategories;
  // The Zurlings the boss duel draws from.
  std::vector<engine::TemplateRef> BossFightZurlings;

  static void Describe(engine::Fields<Catalogue>& f) {
    f.Add("ZurlingCategories", &Catalogue::ZurlingCategories)
        .Add("Category1List", &Catalogue::Category1List)
        .Add("Category2List", &Catalogue::Category2List)
        .Add("Category3List", &Catalogue::Category3List)
        .Add("PlayerCategories", &Catalogue::PlayerCategories)
        .Add("BossFightZurlings", &Catalogue::BossFightZurlings);
  }
};

}  // namespace zurlings
