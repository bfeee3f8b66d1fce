#pragma once

#include "data/CardData.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/TemplateRef.h"

namespace zurlings {

// The catalogue entry of one Zurling kind, a shared data asset ("type": "ZurlingData")
// held by the kind's template and by the collection lists.
struct ZurlingData {
  static constexpr const char* kAssetType = "ZurlingData";

  CardData CardInfo;
  // The kind's Zurling template; kept for authors, the game never reads it.
  engine::TemplateRef PlayerPrefabs;

  static void Describe(engine::Fields<ZurlingData>& f) {
    f.Add("CardInfo", &ZurlingData::CardInfo).Add("PlayerPrefabs", &ZurlingData::PlayerPrefabs);
  }
};

}  // namespace zurlings
