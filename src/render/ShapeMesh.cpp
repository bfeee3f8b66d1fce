#include "render/ShapeMesh.h"

#include <cmath>
#include <numbers>

namespace render {

namespace {

using engine::Vec3;

class Builder {
 public:
  // segments: around every round shape; a sphere or a capsule has half as many rows
  // from pole to pole.
  explicit Builder(int count) : segments(count) {}
  const int segments;
  float Angle(int i) const {
    return 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
  }

  uint16_t Vertex(Vec3 position, Vec3 normal) {
    m_Mesh.vertices.push_back({position, glm::normalize(normal)});
    return static_cast<uint16_t>(m_Mesh.vertices.size() - 1);
  }
  // Two triangles a b c, a c d of a quad given counter-clockwise from outside.
  void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  void Triangle(uint16_t a, uint16_t b, uint16_t c) { m_Mesh.indices.insert(m_Mesh.indices.end(), {a, b, c}); }
  ShapeMesh Take() { return std::move(m_Mesh); }

 private:
  ShapeMesh m_Mesh;
};

// A sphere (halfStraight 0) or a capsule around the Y axis: rows from the bottom
// pole to the top pole, a bottom cap, the straight part between the equators, a top cap.
void RoundBody(Builder& b, float radius, float halfStraight, int capRings) {
  struct Row {
    float r, y;
    Vec3 n;  // normal at angle 0
  };
  std::vector<Row> rows;
  for (int i = 0; i <= capRings; ++i) {  // bottom cap, pole to equator
    const float a = -std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> / 2 * static_cast<float>(i) / static_cast<float>(capRings);
    rows.push_back({radius * std::cos(a), -halfStraight + radius * std::sin(a), Vec3(std::cos(a), std::sin(a), 0)});
  }
  for (int i = 0; i <= capRings; ++i) {  // top cap, equator to pole
    const float a = std::numbers::pi_v<float> / 2 * static_cast<float>(i) / static_cast<float>(capRings);
    rows.push_back({radius * std::cos(a), halfStraight + radius * std::sin(a), Vec3(std::cos(a), std::sin(a), 0)});
  }
  std::vector<uint16_t> previous;
  for (const Row& row : rows) {
    std::vector<uint16_t> current;
    for (int s = 0; s <= b.segments; ++s) {
      const float c = std::cos(b.Angle(s)), si = std::sin(b.Angle(s));
      current.push_back(b.Vertex(Vec3(row.r * c, row.y, row.r * si), Vec3(row.n.x * c, row.n.y, row.n.x * si)));
    }
    if (!previous.empty())
      for (int s = 0; s < b.segments; ++s)
        b.Quad(previous[static_cast<size_t>(s)], current[static_cast<size_t>(s)], current[static_cast<size_t>(s + 1)],
               previous[static_cast<size_t>(s + 1)]);
    previous = std::move(current);
  }
}

// A flat ring of quads between two radii at height y facing along normal (up or down).
void FlatAnnulus(Builder& b, float inner, float outer, float y, bool up) {
  const Vec3 n(0, up ? 1.0f : -1.0f, 0);
  for (int s = 0; s < b.segments; ++s) {
    const float a0 = b.Angle(s), a1 = b.Angle(s + 1);
    const uint16_t i0 = b.Vertex(Vec3(inner * std::cos(a0), y, inner * std::sin(a0)), n);
    const uint16_t o0 = b.Vertex(Vec3(outer * std::cos(a0), y, outer * std::sin(a0)), n);
    const uint16_t o1 = b.Vertex(Vec3(outer * std::cos(a1), y, outer * std::sin(a1)), n);
    const uint16_t i1 = b.Vertex(Vec3(inner * std::cos(a1), y, inner * std::sin(a1)), n);
    if (up)
      b.Quad(i0, i1, o1, o0);
    else
      b.Quad(i0, o0, o1, i1);
  }
}

// An upright tube wall between heights y0 and y1 at radius r, facing out or in.
void Wall(Builder& b, float r, float y0, float y1, bool outward) {
  for (int s = 0; s < b.segments; ++s) {
    const float a0 = b.Angle(s), a1 = b.Angle(s + 1);
    const Vec3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
    const float sign = outward ? 1.0f : -1.0f;
    const uint16_t b0 = b.Vertex(Vec3(r * n0.x, y0, r * n0.z), sign * n0);
    const uint16_t b1 = b.Vertex(Vec3(r * n1.x, y0, r * n1.z), sign * n1);
    const uint16_t t1 = b.Vertex(Vec3(r * n1.x, y1, r * n1.z), sign * n1);
    const uint16_t t0 = b.Vertex(Vec3(r * n0.x, y1, r * n0.z), sign * n0);
    if (outward)
      b.Quad(b0, t0, t1, b1);
    else
      b.Quad(b0, b1, t1, t0);
  }
}

void Box(Builder& b) {
  // Each face: normal and two axes spanning it, chosen so corners run counter-clockwise from outside.
  const Vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
                            {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
  for (const auto& f : faces) {
    const Vec3 n = f[0], u = f[1], v = f[2];
    const Vec3 c = 0.5f * n;
    const uint16_t a = b.Vertex(c - 0.5f * u - 0.5f * v, n);
    const uint16_t bb = b.Vertex(c - 0.5f * u + 0.5f * v, n);
    const uint16_t cc = b.Vertex(c + 0.5f * u + 0.5f * v, n);
    const uint16_t d = b.Vertex(c + 0.5f * u - 0.5f * v, n);
    b.Quad(a, bb, cc, d);
  }
}

}  // namespace

ShapeMesh BuildShape(engine::MeshShape shape, ShapeDetail detail) {
  Builder b(detail == ShapeDetail::Fine ? 16 : 8);
  switch (shape) {
    case engine::MeshShape::Capsule:
      RoundBody(b, 0.35f, 0.15f, b.segments / 4);
      break;
    case engine::MeshShape::Sphere:
      RoundBody(b, 0.5f, 0.0f, b.segments / 4);
      break;
    case engine::MeshShape::Box:
      Box(b);
      break;
    case engine::MeshShape::Cylinder:
      Wall(b, 0.5f, -0.5f, 0.5f, true);
      FlatAnnulus(b, 0.0f, 0.5f, 0.5f, true);
      FlatAnnulus(b, 0.0f, 0.5f, -0.5f, false);
      break;
    case engine::MeshShape::Ring:
      Wall(b, 0.5f, -0.05f, 0.05f, true);
      Wall(b, 0.4f, -0.05f, 0.05f, false);
      FlatAnnulus(b, 0.4f, 0.5f, 0.05f, true);
      FlatAnnulus(b, 0.4f, 0.5f, -0.05f, false);
      break;
    case engine::MeshShape::Plane: {
      const Vec3 n(0, 1, 0);
      b.Quad(b.Vertex(Vec3(-0.5f, 0, -0.5f), n), b.Vertex(Vec3(-0.5f, 0, 0.5f), n), b.Vertex(Vec3(0.5f, 0, 0.5f), n),
             b.Vertex(Vec3(0.5f, 0, -0.5f), n));
      break;
    }
  }
  return b.Take();
}

ShapeMesh BuildShape(ExtraShape shape) {
  Builder b(16);
  switch (shape) {
    case ExtraShape::Disc:
      FlatAnnulus(b, 0.0f, 0.5f, 0.0f, true);
      break;
  }
  return b.Take();
}

}  // namespace render
