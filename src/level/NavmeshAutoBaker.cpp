#include "level/NavmeshAutoBaker.h"

#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshSurface.h"

namespace zurlings {

void NavmeshAutoBaker::Describe(engine::Fields<NavmeshAutoBaker>& f) {
  f.Add("m_ignoreList", &NavmeshAutoBaker::m_ignoreList);
}

void NavmeshAutoBaker::Start() {
  for (const auto& ignored : m_ignoreList)
    if (engine::GameObject* object = ignored.Get()) object->SetActive(false);
  if (auto* surface = Owner().GetComponent<engine::NavMeshSurface>()) {
    surface->BuildNavMesh();
  } else {
    engine::DebugLog([&] { return "NavmeshAutoBaker on '" + Owner().Name() + "' has no navigation surface to build"; });
  }
  for (const auto& ignored : m_ignoreList)
    if (engine::GameObject* object = ignored.Get()) object->SetActive(true);
}

}  // namespace zurlings
