/*
 * Reads the mesh manifest on the first lookup and answers later lookups from memory. Find calls
 * Load while no table is held; Load checks the JSON entry by entry and hands over its table only
 * once all of it has decoded, while Find keeps a ContentError for later calls.
 */
#include "platform/effects/MeshCatalog.h"

#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/content/FieldCodec.h"

namespace engine {

namespace {
// In the order of MeshShape's enumerators: box at index 2 is MeshShape::Box.
constexpr std::string_view kShapeNames[] = {"capsule", "sphere", "box", "cylinder", "ring", "plane"};
}  // namespace

std::span<const std::string_view> EnumNames(MeshShape) { return kShapeNames; }

const MeshInfo* MeshCatalog::Find(AssetLoader& assets, const std::string& name) {
  if (m_Fault) throw *m_Fault;  // one fault, told once, not once per mesh
  if (!m_Meshes) {
    // Load leaves m_Meshes unset when it throws, so the stored fault is what keeps the next call
    // from loading again.
    try {
      Load(assets);
    } catch (const ContentError& e) {
      m_Fault = e;
      throw;
    }
  }
  auto it = m_Meshes->find(name);
  return it == m_Meshes->end() ? nullptr : &it->second;
}

void MeshCatalog::Load(AssetLoader& assets) {
  const std::string path(kManifestPath);
  std::unordered_map<std::string, MeshInfo> meshes;
  if (!assets.Exists(path)) throw ContentError(path, "", "", "missing: " + assets.FileOf(path).string() + " names every mesh");
  {
    const nlohmann::json doc = assets.ReadJson(path);
    DecodeContext ctx{assets, path, "", "", {}, {}, {}};
    ctx.Expect(doc.is_object(), "expected an object of meshes");
    for (const auto& [name, entry] : doc.items()) {
      ctx.object = name;
      ctx.field.clear();
      ctx.Expect(entry.is_object(), "expected {\"shape\": ..., \"color\": [r, g, b, a]}");
      MeshInfo info;
      for (const auto& [key, value] : entry.items()) {
        ctx.field = key;
        if (key == "shape") {
          DecodeField(value, info.shape, ctx);
        } else if (key == "color") {
          DecodeField(value, info.color, ctx);
        } else {
          ctx.Fail("unknown key");
        }
      }
      // The loop leaves the last key here, such as color; a missing shape must be reported under
      // shape.
      ctx.field = "shape";
      ctx.Expect(entry.contains("shape"), "every mesh needs a shape");
      meshes.emplace(name, info);
    }
  }
  m_Meshes = std::move(meshes);
}

}  // namespace engine
