#pragma once

#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/content/TemplateRef.h"

namespace zurlings {

// One purchase category of the merge board. At list position p it holds the
// Zurlings whose card says Catagory p + 1, ordered by generation: index g is
// generation g + 1, index 0 is what a purchase places, the last entry merges no
// further.
struct ZurlingCategory {
  int Price = 0;                                   // coins per purchase
  engine::TemplateRef ButtonPrefabs;               // the category's purchase button
  std::vector<engine::TemplateRef> ListOfZurlings; // Zurling templates by generation

  static void Describe(engine::Fields<ZurlingCategory>& f) {
    f.Add("Price", &ZurlingCategory::Price)
        .Add("ButtonPrefabs", &ZurlingCategory::ButtonPrefabs)
        .Add("ListOfZurlings", &ZurlingCategory::ListOfZurlings);
  }
};

}  // namespace zurlings
