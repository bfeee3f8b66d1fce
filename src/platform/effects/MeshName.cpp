/*
 * Decodes a mesh name from JSON and accepts it only if the running application's MeshCatalog finds
 * it; null gives an unset name.
 */
#include "platform/effects/MeshName.h"

#include "platform/core/Application.h"
#include "platform/effects/MeshCatalog.h"

namespace engine {

bool MeshExists(AssetLoader& assets, const std::string& name) {
  return Application::Current().Service<MeshCatalog>().Find(assets, name) != nullptr;
}

void FieldCodec<MeshName>::Decode(const nlohmann::json& j, MeshName& out, DecodeContext& ctx) {
  out = {};
  if (j.is_null()) return;
  ctx.Expect(j.is_string(), "expected a mesh name");
  const std::string name = j.get<std::string>();
  bool known = false;
  // A manifest fault is caught here so that it is reported through this field's context, apart
  // from an unknown name.
  try {
    known = MeshExists(ctx.assets, name);
  } catch (const ContentError& e) {
    ctx.FailBecause("the mesh manifest is broken: ", e);
  }
  if (!known) ctx.Fail("unknown mesh '" + name + "'");
  out.name = name;
}

}  // namespace engine
