#pragma once

#include <string>

#include "platform/content/FieldCodec.h"

namespace engine {

// The name of a mesh of the mesh manifest (see MeshCatalog); empty is none.
// Content naming a mesh the manifest does not list is refused at load.
struct MeshName {
  std::string name;
  bool IsSet() const { return !name.empty(); }
  friend bool operator==(const MeshName&, const MeshName&) = default;
};

// Checks a mesh name against the manifest of the running application.
bool MeshExists(AssetLoader& assets, const std::string& name);

template <>
struct FieldCodec<MeshName> : PlainCopy<MeshName> {
  static void Decode(const nlohmann::json& j, MeshName& out, DecodeContext& ctx);
};

}  // namespace engine
