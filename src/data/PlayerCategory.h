#pragma once

#include "platform/content/FieldCodec.h"
#include "platform/content/TemplateRef.h"

namespace zurlings {

// One trainer skin of the character selection. Its card is the trainer template's
// PlayerDataInfo().CardInfo.
struct PlayerCategory {
  int Price = 0;                      // declared price; skins are level rewards, never bought
  engine::TemplateRef ButtonPrefabs;  // the skin's button in the older trainer picker
  engine::TemplateRef PlayerPrefabs;  // the trainer put on when this skin is chosen

  static void Describe(engine::Fields<PlayerCategory>& f) {
    f.Add("Price", &PlayerCategory::Price)
        .Add("ButtonPrefabs", &PlayerCategory::ButtonPrefabs)
        .Add("PlayerPrefabs", &PlayerCategory::PlayerPrefabs);
  }
};

}  // namespace zurlings
