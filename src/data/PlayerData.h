#pragma once

#include "data/CardData.h"
#include "data/PlayerType.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/TemplateRef.h"

namespace zurlings {

// The catalogue entry of one trainer, a shared data asset ("type": "PlayerData") held
// by the trainer's template: its skin's card and the side it leads.
struct PlayerData {
  static constexpr const char* kAssetType = "PlayerData";

  CardData CardInfo;
  // The trainer's template; kept for authors, the game never reads it.
  engine::TemplateRef PlayerPrefabs;
  zurlings::PlayerType PlayerType = zurlings::PlayerType::CLIENT;

  static void Describe(engine::Fields<PlayerData>& f) {
    f.Add("CardInfo", &PlayerData::CardInfo)
        .Add("PlayerPrefabs", &PlayerData::PlayerPrefabs)
        .Add("PlayerType", &PlayerData::PlayerType);
  }
};

}  // namespace zurlings
