#pragma once

#include <string>
#include <vector>

#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"

namespace zurlings {

// Re-applies the player's and the enemies' materials to the character meshes, matched
// by the mesh object's name, each time the battle field is shown. One per scene,
// published as Instance() while it lives.
class RuntimeMaterialSetter final : public engine::Component, public SceneInstance<RuntimeMaterialSetter> {
 public:
  // The mesh object that wears the player's materials, and the one that wears the enemies'.
  static constexpr const char* kPlayerMeshName = "rdmobj03.002";
  static constexpr const char* kEnemyMeshName = "Body.005";

  static void Describe(engine::Fields<RuntimeMaterialSetter>& f);

  void Awake() override { Publish(this); }
  void OnDestroy() override { Withdraw(this); }

  // Every active mesh of the scene, in search order: the player's and the enemies'
  // meshes get their material lists; any other mesh keeps its own.
  void UpdateMaterials();

 private:
  std::vector<std::string> EnemyMaterials;
  std::vector<std::string> PlayerMaterials;
};

}  // namespace zurlings
