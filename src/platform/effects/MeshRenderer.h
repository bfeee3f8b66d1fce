#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/core/Component.h"
#include "platform/effects/MeshName.h"
#include "platform/math/Math.h"

namespace engine {

// Draws a mesh of the mesh manifest at its object, with a list of material names
// (one per part of the mesh) and a tint multiplied into the mesh's colour.
class MeshRenderer : public Component {
 public:
  static void Describe(Fields<MeshRenderer>& f) {
    f.Add("Mesh", &MeshRenderer::m_Mesh)
        .Add("Materials", &MeshRenderer::m_Materials)
        .Add("Color", &MeshRenderer::m_Color);
  }

  // The mesh's name; empty when none.
  const std::string& Mesh() const { return m_Mesh.name; }
  const std::vector<std::string>& Materials() const { return m_Materials; }
  // Replaces the whole material list.
  void SetMaterials(std::vector<std::string> materials) { m_Materials = std::move(materials); }
  Color GetColor() const { return m_Color; }
  void SetColor(Color color) { m_Color = color; }

 private:
  MeshName m_Mesh;
  std::vector<std::string> m_Materials;
  Color m_Color{1.0f};
};

}  // namespace engine
