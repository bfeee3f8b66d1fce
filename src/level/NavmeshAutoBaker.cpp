/*
 * Supplies the scene's navigation mesh, preferring a stored bake to a fresh one. Start brackets
 * the work by hiding and showing the ignored objects, and MakeMesh tries the file first. Each way
 * in which the file fails to serve ends in BuildNavMesh on the same surface, so a bad file costs
 * time rather than the mesh.
 */
#include "level/NavmeshAutoBaker.h"

#include <optional>

#include "level/BakedNavigation.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshSurface.h"

namespace zurlings {

void NavmeshAutoBaker::Describe(engine::Fields<NavmeshAutoBaker>& f) {
  f.Add("m_ignoreList", &NavmeshAutoBaker::m_ignoreList).Add("m_bakedMesh", &NavmeshAutoBaker::m_bakedMesh);
}

void NavmeshAutoBaker::Start() {
  // Hiding must come before MakeMesh, since both a fresh bake and the comparison with the file
  // depend on which geometry is present.
  for (const auto& ignored : m_ignoreList)
    if (engine::GameObject* object = ignored.Get()) object->SetActive(false);
  if (auto* surface = Owner().GetComponent<engine::NavMeshSurface>()) {
    MakeMesh(*surface);
  } else {
    engine::DebugLog([&] { return "NavmeshAutoBaker on '" + Owner().Name() + "' has no navigation surface to build"; });
  }
  // MakeMesh has several early returns, so the objects are shown again here, after whichever one
  // it took.
  for (const auto& ignored : m_ignoreList)
    if (engine::GameObject* object = ignored.Get()) object->SetActive(true);
}

void NavmeshAutoBaker::MakeMesh(engine::NavMeshSurface& surface) {
  if (m_bakedMesh.empty()) {
    surface.BuildNavMesh();
    return;
  }
  engine::Application& app = GetScene().App();
  const std::string where = "navigation: '" + Owner().Name() + "': baked file '" + m_bakedMesh + BakedNavigation::kExtension + "'";
  std::optional<std::string> file;
  try {
    file = app.Assets().ReadBytes(m_bakedMesh, BakedNavigation::kExtension);
  } catch (const engine::ContentError& e) {
    app.Log().Write(where + " cannot be read (" + e.Cause() + "); baking instead");
    surface.BuildNavMesh();
    return;
  }
  BakedNavigation& baked = app.Service<BakedNavigation>();
  // This stands before the check for a missing file, so that modes other than kPlay are also
  // handed an empty result.
  if (baked.mode != BakedNavigation::Mode::kPlay) baked.CheckOrWrite(app, m_bakedMesh, surface, file);
  if (!file) {
    engine::DebugLog([&] { return where + " is missing; baking instead"; });
    surface.BuildNavMesh();
    return;
  }
  std::string whyNot;
  switch (surface.UseBakedNavMesh(*file, whyNot)) {
    case engine::NavBakeRead::kUsable:
      return;
    case engine::NavBakeRead::kStale:
      engine::DebugLog([&] { return where + " is stale (" + whyNot + "); baking instead"; });
      break;
    case engine::NavBakeRead::kDamaged:
      // Damage goes to the application log, while a missing or stale file is only a debug message.
      app.Log().Write(where + " is damaged (" + whyNot + "); baking instead");
      break;
  }
  surface.BuildNavMesh();
}

}  // namespace zurlings
