#pragma once

#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace zurlings {

// Builds the battle field's navigation mesh on its first frame, from the navigation
// surface on the same object, with the objects of m_ignoreList switched off meanwhile.
class NavmeshAutoBaker : public engine::Component {
 public:
  static void Describe(engine::Fields<NavmeshAutoBaker>& f) { f.Add("m_ignoreList", &NavmeshAutoBaker::m_ignoreList); }

  void Start() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> m_ignoreList;
};

}  // namespace zurlings
