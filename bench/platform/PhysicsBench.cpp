// One physics step of a settled scene, through PhysicsWorld and through bare
// Bullet doing the same work, so the cost of the id layer and its contact
// events can be read off one run: 500 dynamic spheres resting on a ground box,
// 20 static trigger boxes over parts of the field.
//
// mode:0 (asleep): the spheres have rested for five seconds and sleep; Bullet
//   does little, so this shows the event layer's cost most starkly.
// mode:1 (awake): every sphere is woken before each step; pairs stay the same.
// mode:2 (moving): every sphere is driven round a circle, in and out of the
//   trigger boxes, so the set of pairs changes from step to step.
// Both sides report every touching pair (triggers and solid contacts) with its
// deepest point and normal, as enter, stay or exit; the "reported" counter is the
// last step's number of those events, the same on both sides.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "bench/BenchRatios.h"
#include "bench/platform/PhysicsBenchField.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using engine::bullet::ToBt;

using namespace physics_bench;

constexpr float kDriveSpeed = 3.0f;     // m/s
constexpr float kDriveTurnRate = 1.5f;  // rad/s: circles of 2 m radius

enum class Mode : int64_t { Asleep, Awake, Moving };

glm::vec3 DriveVelocity(int step) {
  const float angle = kDriveTurnRate * kStep * static_cast<float>(step);
  return kDriveSpeed * glm::vec3(std::cos(angle), 0.0f, std::sin(angle));
}

struct EngineScene {
  engine::PhysicsWorld world;
  std::vector<engine::ColliderId> spheres;

  EngineScene() { AddField(world, spheres); }


  // Sets every sphere's velocity, which also wakes it.
  void Drive(glm::vec3 velocity) {
    for (engine::ColliderId sphere : spheres) world.SetVelocity(sphere, velocity);
  }

  size_t Step() {
    world.Step(kStep);
    return world.Events().size();
  }
};

// What a hand-written Bullet integration would do to give the same report: same
// world settings, same objects; after each step a scan of the manifolds for every
// touching pair with its deepest point and normal, the pairs sorted (several
// manifolds of one pair keep the deepest), and enter / stay / exit found by walking
// them beside the last step's pairs.
struct BareScene {
  struct Touch {
    uint64_t pair;  // lower body index << 32 | higher
    btVector3 point;
    btVector3 normal;  // towards the lower-index body
    btScalar distance;
    bool trigger;
  };

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> spheres;
  std::vector<Touch> touches;
  std::vector<Touch> lastTouches;
  size_t enters = 0;
  size_t stays = 0;
  size_t exits = 0;

  BareScene() {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world.setForceUpdateAllAabbs(false);
    Add(std::make_unique<btBoxShape>(ToBt(kGroundSize * 0.5f)), 0.0f, glm::vec3(0.0f, -kGroundSize.y * 0.5f, 0.0f),
        false);
    for (int trigger = 0; trigger < kTriggers; ++trigger) {
      Add(std::make_unique<btBoxShape>(ToBt(kTriggerSize * 0.5f)), 0.0f, TriggerPosition(trigger), true);
    }
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        spheres.push_back(Add(std::make_unique<btSphereShape>(kRadius), 1.0f, SpherePosition(column, row), false));
      }
    }
    touches.reserve(2048);
    lastTouches.reserve(2048);
  }

  ~BareScene() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }

  BareScene(const BareScene&) = delete;
  BareScene& operator=(const BareScene&) = delete;

  btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, float mass, glm::vec3 position, bool trigger) {
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), ToBt(position));
    auto body = std::make_unique<btRigidBody>(info);
    if (trigger) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    body->setUserIndex(static_cast<int>(bodies.size()));
    world.addRigidBody(body.get());
    shapes.push_back(std::move(shape));
    bodies.push_back(std::move(body));
    return bodies.back().get();
  }

  void Drive(glm::vec3 velocity) {
    for (btRigidBody* sphere : spheres) {
      sphere->setLinearVelocity(ToBt(velocity));
      sphere->activate(true);
    }
  }

  void CollectTouches() {
    touches.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
      const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
      const int points = manifold.getNumContacts();
      if (points == 0) continue;
      const btManifoldPoint* deepest = &manifold.getContactPoint(0);
      for (int p = 1; p < points; ++p) {
        if (manifold.getContactPoint(p).getDistance() < deepest->getDistance()) deepest = &manifold.getContactPoint(p);
      }
      const btCollisionObject* body0 = manifold.getBody0();
      const btCollisionObject* body1 = manifold.getBody1();
      const auto index0 = static_cast<uint32_t>(body0->getUserIndex());
      const auto index1 = static_cast<uint32_t>(body1->getUserIndex());
      const bool flipped = index1 < index0;
      const uint64_t pair = flipped ? (uint64_t{index1} << 32 | index0) : (uint64_t{index0} << 32 | index1);
      touches.push_back(Touch{pair, (deepest->getPositionWorldOnA() + deepest->getPositionWorldOnB()) * 0.5f,
                              flipped ? -deepest->m_normalWorldOnB : deepest->m_normalWorldOnB,
                              deepest->getDistance(), !body0->hasContactResponse() || !body1->hasContactResponse()});
    }
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
      return x.pair != y.pair ? x.pair < y.pair : x.distance < y.distance;
    });
    touches.erase(std::unique(touches.begin(), touches.end(),
                              [](const Touch& x, const Touch& y) { return x.pair == y.pair; }),
                  touches.end());
  }

  size_t Step() {
    world.stepSimulation(kStep, 0);
    CollectTouches();
    enters = stays = exits = 0;
    size_t last = 0;
    size_t now = 0;
    while (last < lastTouches.size() || now < touches.size()) {
      if (now == touches.size() || (last < lastTouches.size() && lastTouches[last].pair < touches[now].pair)) {
        ++exits;
        ++last;
      } else if (last == lastTouches.size() || touches[now].pair < lastTouches[last].pair) {
        ++enters;
        ++now;
      } else {
        ++stays;
        ++last;
        ++now;
      }
    }
    lastTouches.swap(touches);
    return enters + stays + exits;
  }
};

template <typename Scene>
void BM_SettledStep(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < kSettleSteps; ++i) scene.Step();
  const auto mode = static_cast<Mode>(state.range(0));
  int step = 0;
  size_t reported = 0;
  for (auto _ : state) {
    if (mode == Mode::Awake) scene.Drive(glm::vec3(0.0f));
    if (mode == Mode::Moving) scene.Drive(DriveVelocity(step++));
    reported = scene.Step();
    benchmark::DoNotOptimize(reported);
  }
  state.counters["reported"] = static_cast<double>(reported);
}

void BM_PhysicsWorldStep(benchmark::State& state) { BM_SettledStep<EngineScene>(state); }
void BM_BareBulletStep(benchmark::State& state) { BM_SettledStep<BareScene>(state); }

const bool kRatios =
    bench::AddRatio({"Physics step, 500 bodies + 20 triggers, asleep: world / bare Bullet", "BM_PhysicsWorldStep/mode:0",
                     "BM_BareBulletStep/mode:0", 1.2}) &&
    bench::AddRatio({"Physics step, 500 bodies + 20 triggers, awake: world / bare Bullet", "BM_PhysicsWorldStep/mode:1",
                     "BM_BareBulletStep/mode:1", 1.2}) &&
    bench::AddRatio({"Physics step, 500 bodies + 20 triggers, moving: world / bare Bullet",
                     "BM_PhysicsWorldStep/mode:2", "BM_BareBulletStep/mode:2", 1.2});

void Modes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("mode")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_BareBulletStep)->Apply(Modes);
BENCHMARK(BM_PhysicsWorldStep)->Apply(Modes);
