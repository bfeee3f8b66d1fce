#pragma once

#include <cstdint>
#include <vector>

#include "platform/effects/MeshCatalog.h"
#include "platform/math/Math.h"

namespace render {

// A vertex of a generated shape: position and outward normal in the shape's own space.
struct ShapeVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
};

// An indexed triangle list. Every triangle a b c has (b - a) x (c - a) pointing
// out of the shape (the game's axes: +X right, +Y up, +Z forward).
struct ShapeMesh {
  std::vector<ShapeVertex> vertices;
  std::vector<uint16_t> indices;
};

// The shapes the renderer draws besides the mesh manifest's: a flat disc 1 m across
// facing up (shadow blobs and particles).
enum class ExtraShape { Disc };

// How finely round shapes are divided: fine for what is near, coarse for what is
// small on screen (half the segments around; a sphere or a capsule also half the
// rows from pole to pole, a quarter of the triangles).
enum class ShapeDetail { Fine, Coarse };

// The generated mesh of a manifest shape, sized as MeshShape describes.
ShapeMesh BuildShape(engine::MeshShape shape, ShapeDetail detail = ShapeDetail::Fine);
ShapeMesh BuildShape(ExtraShape shape);

}  // namespace render
