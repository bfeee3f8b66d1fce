// One physics step's broadphase work, through the physics world's BoxListBroadphase and
// through Bullet's own tree broadphase (btDbvtBroadphase, pairs looked for once a step as
// the physics world had it) doing the same work: the same colliders, the same new bounds
// handed to both at every step, then the pair search. The "pairs" counter is the number of
// pairs in the cache after the last step (Bullet's tree drops parted pairs a few at a time,
// and grows only moving leaves by its margin, so its count may differ a little).
//
// world:0 (a level's battle field, as the autoplay benchmark's levels have it): a floor,
//   4 static props, 3 arena walls resized at every step, 15 bodies at rest and 9 walking
//   round circles at 3.5 m/s, each given new bounds at every step.
// world:1 (crowded): a floor and 500 bodies walking round circles.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <deque>
#include <vector>

#include "bench/BenchRatios.h"
#include "platform/physics/BoxListBroadphase.h"

namespace {

constexpr btScalar kStep = btScalar(0.02);
constexpr btScalar kWalkSpeed = btScalar(3.5);
constexpr btScalar kHalf = btScalar(0.3);  // a walking body's half size

btScalar F(int i) { return static_cast<btScalar>(i); }

struct Walker {
  btBroadphaseProxy* proxy;
  btVector3 centre;  // of its circle
  btScalar radius;
  btScalar angle;
};

struct Wall {
  btBroadphaseProxy* proxy;
  btVector3 centre;
  btVector3 half;  // at full size; along the axis it shrinks on, x
};

template <typename Broadphase>
struct Field {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  Broadphase broadphase;
  std::deque<btCollisionObject> objects;
  std::vector<Walker> walkers;
  std::vector<Wall> walls;
  int step = 0;

  explicit Field(int world) {
    Add(btVector3(0, -0.5f, 0), btVector3(20, 0.5f, 20), true);  // floor
    if (world == 0) {
      for (int i = 0; i < 4; ++i) Add(btVector3(-6.0f + 4.0f * F(i), 0.5f, 6), btVector3(0.5f, 0.5f, 0.5f), true);
      for (int i = 0; i < 3; ++i) {
        const btVector3 centre(-8.0f + 8.0f * F(i), 1, -8);
        walls.push_back({Add(centre, btVector3(2, 1, 0.2f), true), centre, btVector3(2, 1, 0.2f)});
      }
      for (int i = 0; i < 15; ++i) {
        Add(btVector3(-7.0f + F(i), kHalf, 2.0f + F(i % 3) * 0.5f), btVector3(kHalf, kHalf, kHalf), false);
      }
      for (int i = 0; i < 9; ++i) AddWalker(btVector3(-1.0f + F(i % 3), kHalf, -1.0f + F(i / 3)), 3.0f, i);
    } else {
      for (int i = 0; i < 500; ++i) {
        AddWalker(btVector3(-18.0f + F(i % 25) * 1.5f, kHalf, -18.0f + F(i / 25) * 1.8f), 1.0f, i);
      }
    }
  }

  btBroadphaseProxy* Add(btVector3 centre, btVector3 half, bool isStatic) {
    btCollisionObject& object = objects.emplace_back();
    using Proxy = btBroadphaseProxy;
    int group = Proxy::StaticFilter;
    int mask = Proxy::AllFilter ^ Proxy::StaticFilter;
    if (!isStatic) {
      object.setCollisionFlags(object.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
      group = Proxy::DefaultFilter;
      mask = Proxy::AllFilter;
    }
    btBroadphaseProxy* proxy =
        broadphase.createProxy(centre - half, centre + half, BOX_SHAPE_PROXYTYPE, &object, group, mask, &dispatcher);
    object.setBroadphaseHandle(proxy);
    return proxy;
  }

  void AddWalker(btVector3 centre, btScalar radius, int i) {
    const btScalar angle = btScalar(0.7) * F(i);
    const btVector3 at = centre + radius * btVector3(std::cos(angle), 0, std::sin(angle));
    walkers.push_back({Add(at, btVector3(kHalf, kHalf, kHalf), false), centre, radius, angle});
  }

  // New bounds for every walker and wall, then the pair search; returns the pairs held.
  int Step() {
    const btVector3 half(kHalf, kHalf, kHalf);
    for (Walker& walker : walkers) {
      walker.angle += kWalkSpeed * kStep / walker.radius;
      const btVector3 at = walker.centre + walker.radius * btVector3(std::cos(walker.angle), 0, std::sin(walker.angle));
      broadphase.setAabb(walker.proxy, at - half, at + half, &dispatcher);
    }
    // The arena shrinks and is made whole again every 500 steps.
    const btScalar size = btScalar(1) - btScalar(0.001) * F(step % 500);
    for (const Wall& wall : walls) {
      const btVector3 extent(wall.half.x() * size, wall.half.y(), wall.half.z());
      broadphase.setAabb(wall.proxy, wall.centre - extent, wall.centre + extent, &dispatcher);
    }
    ++step;
    broadphase.calculateOverlappingPairs(&dispatcher);
    return broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
  }
};

// Bullet's tree broadphase, pairs looked for once a step rather than at every new box.
struct BulletTree : btDbvtBroadphase {
  BulletTree() { m_deferedcollide = true; }
};

template <typename Broadphase>
void BM_Broadphase(benchmark::State& state) {
  Field<Broadphase> field(static_cast<int>(state.range(0)));
  for (int i = 0; i < 50; ++i) field.Step();
  int pairs = 0;
  for (auto _ : state) {
    pairs = field.Step();
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = pairs;
}

void BM_BoxListBroadphaseStep(benchmark::State& state) { BM_Broadphase<engine::BoxListBroadphase>(state); }
void BM_BulletTreeBroadphaseStep(benchmark::State& state) { BM_Broadphase<BulletTree>(state); }

const bool kRatios =
    bench::AddRatio({"Broadphase step, a level's field: box list / Bullet's tree", "BM_BoxListBroadphaseStep/world:0",
                     "BM_BulletTreeBroadphaseStep/world:0", 1.0}) &&
    bench::AddRatio({"Broadphase step, 500 walking bodies: box list / Bullet's tree",
                     "BM_BoxListBroadphaseStep/world:1", "BM_BulletTreeBroadphaseStep/world:1", 1.0});

void Worlds(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("world")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_BulletTreeBroadphaseStep)->Apply(Worlds);
BENCHMARK(BM_BoxListBroadphaseStep)->Apply(Worlds);
