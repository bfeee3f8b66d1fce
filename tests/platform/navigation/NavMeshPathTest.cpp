#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <limits>
#include <vector>

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavTestGeometry.h"

namespace engine {
namespace {

using navtest::Field;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Recast lays the surface about one cell height above the geometry, give or take detail error.
constexpr float kSurfaceTolerance = 0.5f;

void ExpectOver(glm::vec3 corner, glm::vec3 point) {
  EXPECT_NEAR(corner.x, point.x, 1e-3f);
  EXPECT_NEAR(corner.z, point.z, 1e-3f);
  EXPECT_NEAR(corner.y, point.y, kSurfaceTolerance);
}

const glm::vec3 kBoxLow(-2.0f, 0.0f, -2.0f);
const glm::vec3 kBoxHigh(2.0f, 1.0f, 2.0f);

NavMesh FieldWithBox() {
  NavGeometry geometry = Field(10.0f);
  geometry.obstacles.push_back({kBoxLow, kBoxHigh});
  return NavMesh::Build(geometry, NavMeshSettings{}, nullptr);
}

TEST(NavMeshPath, OpenFieldGivesStraightTwoCornerPath) {
  const NavMesh mesh = NavMesh::Build(Field(10.0f), NavMeshSettings{}, nullptr);
  struct Case {
    glm::vec3 from;
    glm::vec3 to;
  };
  const Case cases[] = {
      {{-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
      {{8.0f, 0.0f, 0.0f}, {-8.0f, 0.0f, 1.0f}},
      {{0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 6.0f}},  // ends above and below the ground snap onto it
  };
  NavPath path;
  for (const Case& c : cases) {
    ASSERT_TRUE(mesh.FindPath(c.from, c.to, path));
    ASSERT_EQ(path.corners.size(), 2u);
    ExpectOver(path.corners.front(), {c.from.x, 0.0f, c.from.z});
    ExpectOver(path.corners.back(), {c.to.x, 0.0f, c.to.z});
  }
}

TEST(NavMeshPath, PathAroundObstacleBendsAndStaysOutOfIt) {
  const NavMesh mesh = FieldWithBox();
  const glm::vec3 from(-8.0f, 0.0f, 0.5f);
  const glm::vec3 to(8.0f, 0.0f, -0.5f);
  NavPath path;
  ASSERT_TRUE(mesh.FindPath(from, to, path));
  ASSERT_GE(path.corners.size(), 3u);
  ExpectOver(path.corners.front(), from);
  ExpectOver(path.corners.back(), to);
  EXPECT_GT(navtest::PathLength(path.corners), glm::distance(from, to) + 0.5f);
  EXPECT_FALSE(navtest::CrossesFootprint(path.corners, kBoxLow, kBoxHigh));
  for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) {
    // Inner corners go round the box: past its side, about one agent radius clear.
    EXPECT_GT(std::abs(path.corners[i].z), kBoxHigh.z) << "corner " << i;
  }
}

TEST(NavMeshPath, StartEqualToEndGivesOneCorner) {
  const NavMesh mesh = FieldWithBox();
  NavPath path;
  for (glm::vec3 point : {glm::vec3(0.0f, 0.0f, 6.0f), glm::vec3(-9.0f, 0.0f, -9.0f), glm::vec3(4.0f, 0.3f, 0.0f)}) {
    ASSERT_TRUE(mesh.FindPath(point, point, path));
    ASSERT_EQ(path.corners.size(), 1u);
    ExpectOver(path.corners.front(), {point.x, 0.0f, point.z});
  }
}

TEST(NavMeshPath, EndOffTheMeshGivesNoPath) {
  const NavMesh mesh = FieldWithBox();
  const glm::vec3 onField(-5.0f, 0.0f, -5.0f);
  const glm::vec3 offPoints[] = {
      {100.0f, 0.0f, 100.0f},  // far outside the field
      {0.0f, 50.0f, 0.0f},     // high above it
      {kNaN, 0.0f, 0.0f},
      {0.0f, kInf, 0.0f},
  };
  NavPath path;
  for (glm::vec3 off : offPoints) {
    SCOPED_TRACE(testing::Message() << off.x << ", " << off.y << ", " << off.z);
    ASSERT_TRUE(mesh.FindPath(onField, {5.0f, 0.0f, 5.0f}, path));  // leaves corners to be cleared
    EXPECT_FALSE(mesh.FindPath(onField, off, path));
    EXPECT_TRUE(path.corners.empty());
    EXPECT_FALSE(mesh.FindPath(off, onField, path));
    EXPECT_TRUE(path.corners.empty());
    EXPECT_FALSE(mesh.FindPath(off, off, path));
    EXPECT_TRUE(path.corners.empty());
  }
}

TEST(NavMeshPath, GoalOnAnotherIslandGivesNoPath) {
  NavGeometry geometry;
  navtest::AddFloor(geometry, {-10.0f, 0.0f}, 5.0f);
  navtest::AddFloor(geometry, {10.0f, 0.0f}, 5.0f);
  const NavMesh mesh = NavMesh::Build(geometry, NavMeshSettings{}, nullptr);
  NavPath path;
  ASSERT_TRUE(mesh.FindPath({-12.0f, 0.0f, 0.0f}, {-8.0f, 0.0f, 0.0f}, path));
  EXPECT_FALSE(mesh.FindPath({-10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, path));
  EXPECT_TRUE(path.corners.empty());
}

TEST(NavMeshPath, CorridorLongerThanTheBufferGivesNoPath) {
  const NavMesh mesh = FieldWithBox();
  NavPath onePoly(1);
  EXPECT_EQ(onePoly.MaxPolys(), 1);
  EXPECT_FALSE(mesh.FindPath({-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}, onePoly));
  EXPECT_TRUE(onePoly.corners.empty());
  EXPECT_EQ(NavPath(0).MaxPolys(), 1);  // clamped, never a zero-sized buffer
}

TEST(NavMeshPath, BufferIsReusedWithoutReallocating) {
  const NavMesh mesh = FieldWithBox();
  struct Query {
    glm::vec3 from;
    glm::vec3 to;
  };
  const Query queries[] = {
      {{-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}},    // around the box
      {{-8.0f, 0.0f, 6.0f}, {8.0f, 0.0f, 6.0f}},    // straight
      {{3.0f, 0.0f, 3.0f}, {3.0f, 0.0f, 3.0f}},     // one corner
      {{-8.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}},  // none
      {{0.0f, 0.0f, -8.0f}, {0.0f, 0.0f, 8.0f}},    // around again
  };
  NavPath reused;
  const glm::vec3* storage = reused.corners.data();
  const std::size_t capacity = reused.corners.capacity();
  for (int round = 0; round < 3; ++round) {
    for (const Query& query : queries) {
      NavPath fresh;
      const bool found = mesh.FindPath(query.from, query.to, fresh);
      EXPECT_EQ(mesh.FindPath(query.from, query.to, reused), found);
      EXPECT_EQ(reused.corners, fresh.corners);
      EXPECT_EQ(reused.corners.data(), storage);
      EXPECT_EQ(reused.corners.capacity(), capacity);
    }
  }
}

TEST(NavMeshSample, PointNearTheMeshSnapsOntoIt) {
  const NavMesh mesh = NavMesh::Build(Field(10.0f), NavMeshSettings{}, nullptr);
  glm::vec3 onMesh;
  ASSERT_TRUE(mesh.SamplePosition({2.0f, 1.5f, -3.0f}, onMesh));
  ExpectOver(onMesh, {2.0f, 0.0f, -3.0f});

  // Beyond the edge but within the default extents: lands on the edge, inside the field.
  ASSERT_TRUE(mesh.SamplePosition({11.0f, 0.0f, 0.0f}, onMesh));
  EXPECT_LT(onMesh.x, 10.0f);
  EXPECT_GT(onMesh.x, 8.5f);
  EXPECT_NEAR(onMesh.z, 0.0f, 1e-3f);

  const glm::vec3 untouched = onMesh;
  EXPECT_FALSE(mesh.SamplePosition({30.0f, 0.0f, 0.0f}, onMesh));
  EXPECT_EQ(onMesh, untouched);
}

TEST(NavMeshSample, QueryExtentsDecideHowFarTheSearchReaches) {
  NavMesh mesh = NavMesh::Build(Field(10.0f), NavMeshSettings{}, nullptr);
  EXPECT_EQ(mesh.QueryExtents(), NavMesh::kDefaultQueryExtents);
  for (glm::vec3 bad : {glm::vec3(0.0f, 1.0f, 1.0f), glm::vec3(1.0f, -1.0f, 1.0f), glm::vec3(1.0f, 1.0f, kNaN),
                        glm::vec3(kInf, 1.0f, 1.0f)}) {
    EXPECT_FALSE(mesh.SetQueryExtents(bad));
    EXPECT_EQ(mesh.QueryExtents(), NavMesh::kDefaultQueryExtents);
  }
  const glm::vec3 far(25.0f, 0.0f, 0.0f);
  glm::vec3 onMesh;
  EXPECT_FALSE(mesh.SamplePosition(far, onMesh));
  ASSERT_TRUE(mesh.SetQueryExtents({20.0f, 4.0f, 20.0f}));
  EXPECT_TRUE(mesh.SamplePosition(far, onMesh));
  NavPath path;
  EXPECT_TRUE(mesh.FindPath({0.0f, 0.0f, 0.0f}, far, path));
}

TEST(NavMeshPath, PathStartIsTheFirstCornerOfThePathFromAPointToItself) {
  const NavMesh mesh = FieldWithBox();
  // A walk over the field and past its ends, through the box and along its edges,
  // on a step that lands on polygon edges, plus points that are not finite.
  std::vector<glm::vec3> points = {glm::vec3(kNaN, 0.0f, 0.0f), glm::vec3(0.0f, kInf, 0.0f)};
  for (float x = -12.0f; x <= 12.0f; x += 0.25f)
    for (float z = -12.0f; z <= 12.0f; z += 1.75f) points.emplace_back(x, 0.3f * std::sin(x + z), z);
  NavPath path;
  int onMesh = 0;
  for (const glm::vec3& point : points) {
    glm::vec3 start(7.0f);
    const bool found = mesh.PathStart(point, start);
    ASSERT_EQ(found, mesh.FindPath(point, point, path)) << point.x << " " << point.z;
    if (!found) {
      EXPECT_EQ(start, glm::vec3(7.0f)) << "left alone";
      continue;
    }
    ++onMesh;
    ASSERT_FALSE(path.corners.empty());
    EXPECT_EQ(start, path.corners[0]) << point.x << " " << point.z;  // bit for bit
  }
  EXPECT_GT(onMesh, 100);
}

// Every polygon's corners, edge midpoints and centre at height y, from the Detour mesh.
std::vector<glm::vec3> PolygonLandmarks(const NavMesh& mesh, float y) {
  std::vector<glm::vec3> points;
  const dtMeshTile* tile = mesh.DetourMesh()->getTile(0);
  for (int p = 0; p < tile->header->polyCount; ++p) {
    const dtPoly& poly = tile->polys[p];
    glm::vec3 centre(0.0f);
    for (int i = 0; i < poly.vertCount; ++i) {
      const float* a = &tile->verts[3 * poly.verts[i]];
      const float* b = &tile->verts[3 * poly.verts[(i + 1) % poly.vertCount]];
      points.emplace_back(a[0], y, a[2]);
      points.emplace_back(0.5f * (a[0] + b[0]), y, 0.5f * (a[2] + b[2]));
      centre += glm::vec3(a[0], y, a[2]) / static_cast<float>(poly.vertCount);
    }
    points.push_back(centre);
  }
  return points;
}

// PathStart with `guess` gives what it gives without one (polygon, success and
// start point bit for bit), and so does the call that takes no guess.
void ExpectGuessGivesTheSearchsAnswer(const NavMesh& mesh, glm::vec3 point, NavPolyRef guess) {
  glm::vec3 searched(7.0f);
  NavPolyRef searchedPoly = 0;
  const bool found = mesh.PathStart(point, searched, searchedPoly);
  glm::vec3 guessed(7.0f);
  NavPolyRef guessedPoly = guess;
  ASSERT_EQ(mesh.PathStart(point, guessed, guessedPoly), found) << point.x << " " << point.y << " " << point.z;
  EXPECT_EQ(guessedPoly, searchedPoly) << point.x << " " << point.y << " " << point.z;
  EXPECT_EQ(std::memcmp(&guessed, &searched, sizeof guessed), 0) << point.x << " " << point.y << " " << point.z;
  glm::vec3 plain(7.0f);
  EXPECT_EQ(mesh.PathStart(point, plain), found);
  EXPECT_EQ(std::memcmp(&plain, &searched, sizeof plain), 0);
}

// A guess spares the search only where it cannot change the answer: a point
// walking in small steps across polygon edges and corners, carrying its last
// polygon as the guess, and every polygon tried as the guess for points on
// corners, edges and centres, all get what the search alone gives, polygon too.
TEST(NavMeshPath, PathStartWithAGuessGivesTheSearchsAnswerBitForBit) {
  NavGeometry stacked = Field(10.0f);
  navtest::AddFloor(stacked, glm::vec2(1.0f, 0.5f), 4.0f, 3.0f);  // a deck over the field
  NavGeometry slope;  // rising 2 m over the field's 20, with a step of 0.4 m in the middle
  slope.AddQuad({-10.0f, 0.0f, 10.0f}, {0.0f, 1.0f, 10.0f}, {0.0f, 1.0f, -10.0f}, {-10.0f, 0.0f, -10.0f});
  slope.AddQuad({0.0f, 1.4f, 10.0f}, {10.0f, 2.4f, 10.0f}, {10.0f, 2.4f, -10.0f}, {0.0f, 1.4f, -10.0f});
  struct Case {
    const char* name;
    NavMesh mesh;
    std::vector<float> heights;
  };
  Case cases[] = {
      {"field around a box", FieldWithBox(), {0.3f, -0.7f, 1.5f}},
      {"deck over a field", NavMesh::Build(stacked, NavMeshSettings{}, nullptr), {0.3f, 1.6f, 3.3f, 5.0f}},
      {"slope with a step", NavMesh::Build(slope, NavMeshSettings{}, nullptr), {0.5f, 1.3f, 2.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.mesh.IsEmpty());
    auto expectSame = [&](glm::vec3 point, NavPolyRef guess) { ExpectGuessGivesTheSearchsAnswer(c.mesh, point, guess); };
    const dtMeshTile* tile = c.mesh.DetourMesh()->getTile(0);
    const NavPolyRef base = c.mesh.DetourMesh()->getPolyRefBase(tile);
    for (const float y : c.heights) {
      NavPolyRef carried = 0;
      for (float t = -12.0f; t <= 12.0f; t += 0.01f) {
        const glm::vec3 point(t, y + 0.05f * std::sin(3.0f * t), 0.37f * t + 0.5f);
        expectSame(point, carried);
        glm::vec3 start;
        c.mesh.PathStart(point, start, carried);
      }
      for (const glm::vec3& point : PolygonLandmarks(c.mesh, y)) {
        expectSame(point, ~NavPolyRef{0});  // no polygon of this mesh
        for (int p = 0; p <= tile->header->polyCount; ++p) expectSame(point, p == 0 ? 0 : base | static_cast<NavPolyRef>(p - 1));
      }
    }
    if (testing::Test::HasFailure()) return;
  }
}

// Level ground around a box, beside a terrace too low to walk under, under a deck, and
// a slope with a step: the floors and edges a guessed polygon must be right about.
std::array<NavMesh, 4> FloorsAndSteps() {
  NavGeometry terrace = Field(10.0f);
  navtest::AddFloor(terrace, glm::vec2(2.0f, 0.0f), 3.0f, 1.5f);
  NavGeometry deck = Field(10.0f);
  navtest::AddFloor(deck, glm::vec2(1.0f, 0.5f), 4.0f, 3.0f);
  NavGeometry slope;
  slope.AddQuad({-10.0f, 0.0f, 10.0f}, {0.0f, 1.0f, 10.0f}, {0.0f, 1.0f, -10.0f}, {-10.0f, 0.0f, -10.0f});
  slope.AddQuad({0.0f, 1.4f, 10.0f}, {10.0f, 2.4f, 10.0f}, {10.0f, 2.4f, -10.0f}, {0.0f, 1.4f, -10.0f});
  return {FieldWithBox(), NavMesh::Build(terrace, NavMeshSettings{}, nullptr),
          NavMesh::Build(deck, NavMeshSettings{}, nullptr), NavMesh::Build(slope, NavMeshSettings{}, nullptr)};
}

// Above the climb the search weighs how far the point is beyond it against how far
// the other polygons are, a higher floor nearby winning over the one below: a point
// carrying its last polygon at heights from just below the climb to the edge of the
// search box, over level ground around a box, beside a terrace and under a deck,
// and over a slope with a step, gets what the search alone gives.
TEST(NavMeshPath, PathStartWithAGuessAboveTheClimbGivesTheSearchsAnswerBitForBit) {
  const std::array<NavMesh, 4> meshes = FloorsAndSteps();
  const float climb = NavMeshSettings{}.agentMaxClimb;
  const float aboveGround[] = {climb - 0.001f, climb + 0.0005f, climb + 0.002f, climb + 0.05f, climb + 0.4f,
                               climb + 1.5f, 3.5f, 3.9f, 4.1f};
  for (const NavMesh& mesh : meshes) {
    ASSERT_FALSE(mesh.IsEmpty());
    for (const float above : aboveGround) {
      SCOPED_TRACE(above);
      NavPolyRef carried = 0;
      for (float t = -12.0f; t <= 12.0f; t += 0.01f) {
        glm::vec3 point(t, 0.0f, 0.29f * t - 0.8f);
        glm::vec3 ground;  // the lowest floor here
        if (mesh.SamplePosition(point - glm::vec3(0.0f, 1.0f, 0.0f), ground)) point.y = ground.y;
        point.y += above + 0.002f * std::sin(7.0f * t);
        ExpectGuessGivesTheSearchsAnswer(mesh, point, carried);
        glm::vec3 start;
        mesh.PathStart(point, start, carried);
      }
      if (testing::Test::HasFailure()) return;
    }
  }
}

// Detour's own answers, from a query of its own over the same mesh.
class DetourAnswers {
 public:
  explicit DetourAnswers(const NavMesh& mesh) : m_Extents(mesh.QueryExtents()) {
    m_Query->init(mesh.DetourMesh(), NavMesh::kQueryNodes);
  }
  // The nearest polygon and point, 0 off the mesh.
  NavPolyRef Nearest(glm::vec3 point, glm::vec3& nearest) const {
    NavPolyRef ref = 0;
    m_Query->findNearestPoly(&point.x, &m_Extents.x, &m_Filter, &ref, &nearest.x);
    return ref;
  }
  // Where a path from the point starts: the nearest point kept inside its polygon's edges.
  bool PathStart(glm::vec3 point, glm::vec3& start) const {
    glm::vec3 nearest;
    const NavPolyRef ref = Nearest(point, nearest);
    return ref != 0 && dtStatusSucceed(m_Query->closestPointOnPolyBoundary(ref, &nearest.x, &start.x));
  }

 private:
  struct Free {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
  };
  std::unique_ptr<dtNavMeshQuery, Free> m_Query{dtAllocNavMeshQuery()};
  dtQueryFilter m_Filter;
  glm::vec3 m_Extents;
};

bool SameBits(glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Where a polygon is found without Detour's search (under a guess, or the one a
// point lies well inside) the answer must be the search's: points walking in 1 cm
// steps across polygon edges and corners, at heights from the floor to beyond the
// climb, on level ground around a box, beside a terrace, under a deck and on a
// slope with a step, sampled, started from with and without the last polygon as a
// guess, and pathed from, all give what Detour's own query gives, bit for bit.
TEST(NavMeshPath, SparedSearchesGiveDetoursOwnAnswersBitForBit) {
  const std::array<NavMesh, 4> meshes = FloorsAndSteps();
  const float heights[] = {-0.5f, 0.0f, 0.3f, 0.89f, 0.95f, 1.6f, 2.5f, 3.3f, 4.5f};
  const glm::vec3 goal(-6.5f, 0.2f, 7.25f);
  int spareable = 0;
  for (const NavMesh& mesh : meshes) {
    ASSERT_FALSE(mesh.IsEmpty());
    const DetourAnswers detour(mesh);
    for (const float y : heights) {
      SCOPED_TRACE(y);
      NavPolyRef carried = 0;
      for (float t = -12.0f; t <= 12.0f; t += 0.01f) {
        const glm::vec3 point(t, y + 0.05f * std::sin(3.0f * t), 0.41f * t - 0.3f);
        glm::vec3 expected(7.0f);
        const NavPolyRef poly = detour.Nearest(point, expected);
        glm::vec3 sampled(7.0f);
        ASSERT_EQ(mesh.SamplePosition(point, sampled), poly != 0) << point.x << " " << point.y << " " << point.z;
        ASSERT_TRUE(SameBits(sampled, poly != 0 ? expected : glm::vec3(7.0f))) << point.x << " " << point.y << " " << point.z;

        glm::vec3 start(7.0f);
        const bool starts = detour.PathStart(point, start);
        spareable += starts && SameBits(start, expected) ? 1 : 0;
        glm::vec3 plain(7.0f);
        ASSERT_EQ(mesh.PathStart(point, plain), starts);
        ASSERT_TRUE(SameBits(plain, starts ? start : glm::vec3(7.0f))) << point.x << " " << point.y << " " << point.z;
        glm::vec3 guessed(7.0f);
        ASSERT_EQ(mesh.PathStart(point, guessed, carried), starts);
        ASSERT_TRUE(SameBits(guessed, plain)) << point.x << " " << point.y << " " << point.z;
        ASSERT_EQ(carried, starts ? poly : 0);

        // The path's first corner is where it starts; its ends, Detour's nearest points.
        NavPath path;
        glm::vec3 goalOnMesh;
        const bool routed = mesh.FindPath(point, goal, path);
        if (routed) {
          ASSERT_TRUE(starts);
          ASSERT_TRUE(SameBits(path.corners.front(), start)) << point.x << " " << point.y << " " << point.z;
          ASSERT_NE(detour.Nearest(goal, goalOnMesh), 0u);
          ASSERT_TRUE(SameBits(path.corners.back(), goalOnMesh));
        }
      }
    }
  }
  EXPECT_GT(spareable, 10000);  // most points lie well inside a polygon
}

// Whether a search may be spared depends on the search box as well as the mesh: a
// box too low to reach the floor from within the climb, or too narrow for the
// polygons' bounds, leaves every answer to the search. Meshes whose box is changed
// back and forth, and moved, give what Detour's own query with the same box gives.
TEST(NavMeshPath, SparedSearchesFollowTheSearchBoxAndTheMeshMoved) {
  std::array<NavMesh, 4> meshes = FloorsAndSteps();
  const glm::vec3 boxes[] = {{2.0f, 0.5f, 2.0f}, {0.05f, 4.0f, 0.05f}, NavMesh::kDefaultQueryExtents};
  for (NavMesh& built : meshes) {
    NavMesh mesh(std::move(built));
    for (int round = 0; round < 2; ++round) {
      for (const glm::vec3& box : boxes) {
        SCOPED_TRACE(box.y);
        ASSERT_TRUE(mesh.SetQueryExtents(box));
        const DetourAnswers detour(mesh);
        for (const float above : {0.1f, 0.7f, 0.85f}) {
          NavPolyRef carried = 0;
          for (float t = -12.0f; t <= 12.0f; t += 0.02f) {
            glm::vec3 point(t, 0.0f, 0.33f * t - 0.6f);
            glm::vec3 ground;
            if (!detour.PathStart(point - glm::vec3(0.0f, 0.2f, 0.0f), ground)) continue;
            point.y = ground.y + above;
            glm::vec3 expected(7.0f);
            const bool starts = detour.PathStart(point, expected);
            glm::vec3 start(7.0f);
            ASSERT_EQ(mesh.PathStart(point, start, carried), starts) << point.x << " " << point.y << " " << point.z;
            ASSERT_TRUE(SameBits(start, expected)) << point.x << " " << point.y << " " << point.z;
            glm::vec3 nearest(7.0f);
            const NavPolyRef poly = detour.Nearest(point, nearest);
            glm::vec3 sampled(7.0f);
            ASSERT_EQ(mesh.SamplePosition(point, sampled), poly != 0);
            ASSERT_TRUE(SameBits(sampled, poly != 0 ? nearest : glm::vec3(7.0f)));
          }
        }
      }
      NavMesh assigned;
      assigned = std::move(mesh);
      mesh = std::move(assigned);
    }
  }
}

// A hint carried from answer to answer gives the answer asked for without one, bit
// for bit, polygon too: points walking in 1 cm steps (deep inside polygons, up to and
// across their edges and corners) at heights rising past the climb and back, and
// above it beside higher floors, then jumping far, off the mesh and to points that
// are not finite; over level ground around a box, beside a terrace, under a deck, at
// a ledge and on a slope with a step; with the search box changed back and forth
// under the hint, the mesh moved away and back, and the hint of one mesh carried to
// another.
TEST(NavMeshPath, PathStartWithAHintGivesTheAnswerWithoutOneBitForBit) {
  std::array<NavMesh, 4> floors = FloorsAndSteps();
  // Two level floors meeting at a step too high to climb, kept by no margin: above the
  // climb over the lower one, the upper one is the nearer close to the step.
  NavGeometry ledge;
  ledge.AddQuad({-10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -10.0f}, {-10.0f, 0.0f, -10.0f});
  ledge.AddQuad({0.0f, 1.2f, 10.0f}, {10.0f, 1.2f, 10.0f}, {10.0f, 1.2f, -10.0f}, {0.0f, 1.2f, -10.0f});
  NavMeshSettings noMargin;
  noMargin.agentRadius = 0.0f;
  std::vector<NavMesh> built;
  for (NavMesh& mesh : floors) built.push_back(std::move(mesh));
  built.push_back(NavMesh::Build(ledge, noMargin, nullptr));
  const glm::vec3 boxes[] = {NavMesh::kDefaultQueryExtents, {2.0f, 0.5f, 2.0f}, NavMesh::kDefaultQueryExtents};
  const float climb = NavMeshSettings{}.agentMaxClimb;
  NavStartHint fromAnotherMesh;
  int answered = 0;
  for (NavMesh& source : built) {
    NavMesh mesh(std::move(source));
    ASSERT_FALSE(mesh.IsEmpty());
    NavStartHint hint = fromAnotherMesh;
    for (const glm::vec3& box : boxes) {
      SCOPED_TRACE(box.y);
      ASSERT_TRUE(mesh.SetQueryExtents(box));
      const DetourAnswers detour(mesh);
      auto expectSame = [&](glm::vec3 point) {
        glm::vec3 expected(7.0f);
        NavPolyRef expectedPoly = 0;
        const bool found = mesh.PathStart(point, expected, expectedPoly);
        glm::vec3 searched(7.0f);
        ASSERT_EQ(detour.PathStart(point, searched), found) << point.x << " " << point.y << " " << point.z;
        ASSERT_TRUE(SameBits(expected, found ? searched : glm::vec3(7.0f)));
        glm::vec3 hinted(7.0f);
        ASSERT_EQ(mesh.PathStart(point, hinted, hint), found) << point.x << " " << point.y << " " << point.z;
        ASSERT_TRUE(SameBits(hinted, expected)) << point.x << " " << point.y << " " << point.z;
        ASSERT_EQ(hint.Poly(), expectedPoly) << point.x << " " << point.y << " " << point.z;
        answered += found ? 1 : 0;
      };
      // Far, off the mesh, not finite, and back where the last one ended (the first
      // ask after a change of mesh or box, too).
      auto jump = [&] {
        for (const glm::vec3& point : {glm::vec3(-6.0f, 0.1f, 6.0f), glm::vec3(40.0f, 0.0f, 0.0f),
                                       glm::vec3(kNaN, 0.0f, 1.0f), glm::vec3(-6.001f, 0.1f, 6.0f),
                                       glm::vec3(0.5f, kInf, 0.5f), glm::vec3(-6.0f, 0.1f, 6.002f)}) {
          expectSame(point);
        }
      };
      jump();
      for (const float above : {0.1f, climb - 0.02f, climb + 0.05f, climb + 0.4f, 1.5f}) {
        for (float t = -12.0f; t <= 12.0f; t += 0.01f) {
          glm::vec3 point(t, 0.0f, 0.31f * t - 0.7f);
          glm::vec3 ground;
          if (detour.PathStart(point - glm::vec3(0.0f, 0.2f, 0.0f), ground)) point.y = ground.y;
          point.y += above + 0.04f * std::sin(2.0f * t);  // over the climb and back, now and then
          expectSame(point);
          if (testing::Test::HasFailure()) return;
        }
        jump();
      }
      NavMesh moved(std::move(mesh));
      mesh = std::move(moved);
    }
    fromAnotherMesh = hint;
  }
  EXPECT_GT(answered, 10000);
}

// A path asked for with guesses at its ends' polygons is the path asked for without,
// corner for corner to the bit: a crowd walking across polygon edges towards a target
// that stays put, then moves, each carrying its last polygons; guesses of polygons not
// under the ends, and of none of this mesh; ends off the mesh and not finite.
TEST(NavMeshPath, FindPathWithGuessesGivesThePlainAnswerBitForBit) {
  const NavMesh mesh = FieldWithBox();
  ASSERT_FALSE(mesh.IsEmpty());
  const dtMeshTile* tile = mesh.DetourMesh()->getTile(0);
  const NavPolyRef base = mesh.DetourMesh()->getPolyRefBase(tile);
  NavPath plain;
  NavPath guessed;
  int found = 0;
  auto expectSame = [&](glm::vec3 from, glm::vec3 to, NavPolyRef& fromPoly, NavPolyRef& toPoly) {
    const bool plainFound = mesh.FindPath(from, to, plain);
    ASSERT_EQ(mesh.FindPath(from, to, guessed, fromPoly, toPoly), plainFound)
        << from.x << " " << from.z << " to " << to.x << " " << to.z;
    ASSERT_EQ(guessed.corners.size(), plain.corners.size());
    EXPECT_EQ(std::memcmp(guessed.corners.data(), plain.corners.data(), plain.corners.size() * sizeof(glm::vec3)), 0)
        << from.x << " " << from.z << " to " << to.x << " " << to.z;
    found += plainFound ? 1 : 0;
  };
  const glm::vec3 targets[] = {{-6.0f, 0.0f, 5.0f}, {2.5f, 0.1f, -2.7f}, {9.0f, 0.0f, 9.0f}, {0.0f, 0.0f, 0.0f}};
  NavPolyRef fromPoly = 0;
  NavPolyRef toPoly = 0;
  for (const glm::vec3& target : targets) {
    for (float t = -11.0f; t <= 11.0f; t += 0.05f) {
      const glm::vec3 from(t, 0.2f * std::sin(2.0f * t), 0.6f * t - 1.0f);
      expectSame(from, target, fromPoly, toPoly);
    }
  }
  for (int p = 0; p <= tile->header->polyCount; ++p) {
    const NavPolyRef guess = p == 0 ? ~NavPolyRef{0} : base | static_cast<NavPolyRef>(p - 1);
    for (const glm::vec3& target : targets) {
      NavPolyRef a = guess;
      NavPolyRef b = guess;
      expectSame({-7.0f, 0.0f, -7.5f}, target, a, b);
    }
  }
  NavPolyRef a = 0;
  NavPolyRef b = 0;
  expectSame({0.0f, kNaN, 3.0f}, targets[0], a, b);
  EXPECT_EQ(a, 0u);
  expectSame({-6.0f, 0.0f, 5.0f}, {kInf, 0.0f, 0.0f}, a, b);
  EXPECT_EQ(b, 0u);
  expectSame({-6.0f, 0.0f, 5.0f}, {40.0f, 0.0f, 0.0f}, a, b);
  EXPECT_GT(found, 1000);
}

}  // namespace
}  // namespace engine
