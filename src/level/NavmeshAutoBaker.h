#pragma once

#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
}

namespace zurlings {

// Builds the battle field's navigation mesh when the scene starts, from the
// navigation surface on its own object, with the objects of m_ignoreList left out.
class NavmeshAutoBaker final : public engine::Component {
 public:
  static void Describe(engine::Fields<NavmeshAutoBaker>& f);

  // Hides the ignored objects, builds the mesh (blocking), shows them again.
  void Start() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> m_ignoreList;
};

}  // namespace zurlings
