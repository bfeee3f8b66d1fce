#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/content/ContentError.h"
#include "platform/math/Math.h"

namespace engine {

class AssetLoader;

// The simple shapes the desktop renderer draws meshes as. Each fits the unit cube
// centred on its object before the object's scale: a capsule 1 m tall and 0.7 m
// across, a sphere and a cylinder 1 m across (the cylinder 1 m tall, upright), a
// 1 m box, a flat ring 1 m across with a 0.1 m wide band, and a flat 1 m square
// plane facing up. Scale them on the object.
enum class MeshShape { Capsule, Sphere, Box, Cylinder, Ring, Plane };
std::span<const std::string_view> EnumNames(MeshShape);

// One entry of the mesh manifest.
struct MeshInfo {
  MeshShape shape = MeshShape::Box;
  Color color{1.0f};
};

// The named meshes of assets/meshes/manifest.json:
//   {"<name>": {"shape": "capsule" | "sphere" | "box" | "cylinder" | "ring" | "plane",
//               "color": [r, g, b, a]}}
// A per-application service (Application::Service<MeshCatalog>()); the manifest is
// read on first use and kept. A missing or broken manifest is a ContentError, raised
// again for every later use without reading the file again.
class MeshCatalog {
 public:
  // Resource path of the manifest.
  static constexpr std::string_view kManifestPath = "meshes/manifest";

  // The entry named name, or nullptr. Throws ContentError naming the manifest, the
  // entry and the key when the manifest is malformed.
  const MeshInfo* Find(AssetLoader& assets, const std::string& name);

 private:
  void Load(AssetLoader& assets);

  std::optional<std::unordered_map<std::string, MeshInfo>> m_Meshes;
  std::optional<ContentError> m_Fault;  // the manifest's fault, once it failed
};

}  // namespace engine
