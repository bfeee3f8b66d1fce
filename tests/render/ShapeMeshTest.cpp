/*
 * Checks generated meshes through their vertices and indices alone, with nothing drawn. One table
 * pairs each shape with half the size of its box, and both the winding test and the size test loop
 * over it, so a row added there gets both checks. The last test builds its own fine and coarse
 * pairs and compares their triangle counts.
 */
#include <gtest/gtest.h>

#include "render/ShapeMesh.h"

namespace {

struct ShapeCase {
  const char* name;
  render::ShapeMesh mesh;
  engine::Vec3 halfExtent;  // the box the shape must fill
};

std::vector<ShapeCase> AllShapes() {
  using engine::MeshShape;
  using engine::Vec3;
  // A zero half height means flat: each vertex of the plane and the disc must lie at y = 0, within
  // the size test's tolerance.
  return {{"capsule", render::BuildShape(MeshShape::Capsule), Vec3(0.35f, 0.5f, 0.35f)},
          {"sphere", render::BuildShape(MeshShape::Sphere), Vec3(0.5f)},
          {"box", render::BuildShape(MeshShape::Box), Vec3(0.5f)},
          {"cylinder", render::BuildShape(MeshShape::Cylinder), Vec3(0.5f)},
          {"ring", render::BuildShape(MeshShape::Ring), Vec3(0.5f, 0.05f, 0.5f)},
          {"plane", render::BuildShape(MeshShape::Plane), Vec3(0.5f, 0.0f, 0.5f)},
          {"disc", render::BuildShape(render::ExtraShape::Disc), Vec3(0.5f, 0.0f, 0.5f)},
          {"coarse capsule", render::BuildShape(MeshShape::Capsule, render::ShapeDetail::Coarse),
           Vec3(0.35f, 0.5f, 0.35f)},
          {"coarse sphere", render::BuildShape(MeshShape::Sphere, render::ShapeDetail::Coarse), Vec3(0.5f)},
          {"coarse ring", render::BuildShape(MeshShape::Ring, render::ShapeDetail::Coarse), Vec3(0.5f, 0.05f, 0.5f)}};
}

// Culling relies on it: every triangle's winding agrees with the outward normals of its corners.
TEST(GeneratedShapes, EveryTriangleFacesOutward) {
  for (const ShapeCase& shape : AllShapes()) {
    const auto& v = shape.mesh.vertices;
    // Stops the test here, because with one or two indices left over the loop would read past the
    // end.
    ASSERT_EQ(shape.mesh.indices.size() % 3, 0u) << shape.name;
    int faces = 0;
    for (size_t i = 0; i < shape.mesh.indices.size(); i += 3) {
      // at() throws on an index beyond the vertices, so a bad index fails the test instead of
      // reading stray memory.
      const auto& a = v.at(shape.mesh.indices[i]);
      const auto& b = v.at(shape.mesh.indices[i + 1]);
      const auto& c = v.at(shape.mesh.indices[i + 2]);
      // The direction follows the corner order: corners (0,0,0), (0,0,1), (1,0,0) give (0,1,0),
      // which agrees with normals pointing up. Swapping two corners flips it.
      const engine::Vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
      // The length is twice the triangle's area; near zero the direction is only rounding noise.
      if (glm::length(cross) < 1e-7f) continue;  // a sliver at a pole
      ++faces;
      EXPECT_GT(glm::dot(cross, a.normal + b.normal + c.normal), 0.0f) << shape.name << " triangle " << i / 3;
    }
    // Without this, an empty mesh or one made only of slivers would pass unchecked. A flat quad
    // still passes with its two triangles.
    EXPECT_GT(faces, 1) << shape.name;
  }
}

TEST(GeneratedShapes, FillTheirDocumentedSizeAroundTheOrigin) {
  for (const ShapeCase& shape : AllShapes()) {
    // Starting inside out lets the first vertex replace both bounds; a mesh without vertices keeps
    // them and fails below.
    engine::Vec3 low(1e9f), high(-1e9f);
    for (const auto& vertex : shape.mesh.vertices) {
      low = glm::min(low, vertex.position);
      high = glm::max(high, vertex.position);
      EXPECT_NEAR(glm::length(vertex.normal), 1.0f, 1e-4f) << shape.name;
    }
    for (int axis = 0; axis < 3; ++axis) {
      // Both ends are checked, so a box from 0 to 1 fails although its size is right.
      EXPECT_NEAR(high[axis], shape.halfExtent[axis], 1e-4f) << shape.name << " axis " << axis;
      EXPECT_NEAR(low[axis], -shape.halfExtent[axis], 1e-4f) << shape.name << " axis " << axis;
    }
    EXPECT_LT(shape.mesh.vertices.size(), 65536u) << shape.name << " must fit 16-bit indices";
  }
}

// Copies small on screen are drawn coarse to spare the rasteriser: half the segments
// around, and a sphere or a capsule also half the rows from pole to pole.
TEST(GeneratedShapes, CoarseRoundShapesHaveFarFewerTriangles) {
  using engine::MeshShape;
  const struct {
    MeshShape shape;
    // Halving both ways leaves about a quarter, say 16 x 8 quads down to 8 x 4, which fits under
    // 0.3. Halving only the segments around leaves half, which the comparison still admits.
    float mostShare;  // of the fine shape's triangles
  } cases[] = {{MeshShape::Capsule, 0.3f}, {MeshShape::Sphere, 0.3f}, {MeshShape::Cylinder, 0.5f},
               {MeshShape::Ring, 0.5f}};
  for (const auto& c : cases) {
    // Index counts can stand in for triangle counts, as both details use three per triangle.
    const size_t fine = render::BuildShape(c.shape, render::ShapeDetail::Fine).indices.size();
    const size_t coarse = render::BuildShape(c.shape, render::ShapeDetail::Coarse).indices.size();
    EXPECT_LE(static_cast<float>(coarse), c.mostShare * static_cast<float>(fine)) << static_cast<int>(c.shape);
  }
}

}  // namespace
