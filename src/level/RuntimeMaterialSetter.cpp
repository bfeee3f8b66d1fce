/*
 * Searches the scene anew at each call and compares names exactly, so renaming a character's mesh
 * object in content means changing the matching constant too.
 */
#include "level/RuntimeMaterialSetter.h"

#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/effects/MeshRenderer.h"

namespace zurlings {

void RuntimeMaterialSetter::Describe(engine::Fields<RuntimeMaterialSetter>& f) {
  f.Add("EnemyMaterials", &RuntimeMaterialSetter::EnemyMaterials)
      .Add("PlayerMaterials", &RuntimeMaterialSetter::PlayerMaterials);
}

void RuntimeMaterialSetter::UpdateMaterials() {
  std::vector<engine::MeshRenderer*> meshes;
  GetScene().FindObjectsOfType(meshes);
  int count = 0;
  for (engine::MeshRenderer* mesh : meshes) {
    const std::string& name = mesh->Owner().Name();
    engine::DebugLog([&] { return std::to_string(count) + ": " + name; });
    // The counter only numbers the debug lines; it advances outside the lambda, so it does not
    // depend on the message being built.
    ++count;
    if (name == kPlayerMeshName) {
      mesh->SetMaterials(PlayerMaterials);
    } else if (name == kEnemyMeshName) {
      mesh->SetMaterials(EnemyMaterials);
    }
  }
}

}  // namespace zurlings
