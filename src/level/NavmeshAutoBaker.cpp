#include "level/NavmeshAutoBaker.h"

#include "platform/content/FieldCodec.h"
#include "platform/navigation/NavMeshSurface.h"

namespace zurlings {

void NavmeshAutoBaker::Start() {
  for (const engine::Ref<engine::GameObject>& object : m_ignoreList)
    if (engine::GameObject* o = object.Get()) o->SetActive(false);
  if (engine::NavMeshSurface* surface = Owner().GetComponent<engine::NavMeshSurface>()) surface->BuildNavMesh();
  for (const engine::Ref<engine::GameObject>& object : m_ignoreList)
    if (engine::GameObject* o = object.Get()) o->SetActive(true);
}

}  // namespace zurlings
