#pragma once

#include <string>
#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
class NavMeshSurface;
}  // namespace engine

namespace zurlings {

// Makes the battle field's navigation mesh when the scene starts, from the
// navigation surface on its own object, with the objects of m_ignoreList left out.
// The mesh comes from the file baked into the content (m_bakedMesh, a resource
// path such as "battle/BattleGround" for assets/battle/BattleGround.navmesh) when
// that file was baked from exactly this geometry and these settings; otherwise
// it is baked here, as it always is without a file.
class NavmeshAutoBaker final : public engine::Component {
 public:
  static void Describe(engine::Fields<NavmeshAutoBaker>& f);

  // Hides the ignored objects, loads or builds the mesh (blocking), shows them again.
  void Start() override;

  const std::string& BakedMesh() const { return m_bakedMesh; }

 private:
  void MakeMesh(engine::NavMeshSurface& surface);

  std::vector<engine::Ref<engine::GameObject>> m_ignoreList;
  std::string m_bakedMesh;
};

}  // namespace zurlings
