// One physics step of a settled scene through the scene components (PhysicsSystem
// with its transform sync and hook calls) against a bare PhysicsWorld, alone and
// with a hand-written listener per collider told of every event, in the same run: 500 dynamic spheres resting on a ground box and
// 20 trigger boxes over parts of the field, each object carrying one listener
// component that hears every contact hook.
//
// Arg 0: the spheres are asleep. Arg 1: every sphere is woken before each step.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRatios.h"
#include "bench/platform/PhysicsBenchField.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace physics_bench;

// Counts hooks, so that the calls cannot be optimised away.
class Listener final : public engine::Component {
 public:
  size_t heard = 0;
  void OnTriggerEnter(engine::Collider&) override { ++heard; }
  void OnTriggerStay(engine::Collider&) override { ++heard; }
  void OnTriggerExit(engine::Collider&) override { ++heard; }
  void OnCollisionEnter(const engine::Collision&) override { ++heard; }
  void OnCollisionStay(const engine::Collision&) override { ++heard; }
  void OnCollisionExit(const engine::Collision&) override { ++heard; }
};

struct ComponentScene {
  std::unique_ptr<engine::Application> app;
  engine::PhysicsSystem* physics = nullptr;
  std::vector<engine::Rigidbody*> spheres;

  ComponentScene() {
    app = std::make_unique<engine::Application>(
        engine::ApplicationConfig{.assetRoot = {}, .openStore = {}, .logFile = {}, .echoLog = false, .seed = 1});
    engine::InstallPhysicsSystem(*app);
    engine::Scene& scene = app->LoadEmptyScene();
    physics = scene.GetSystem<engine::PhysicsSystem>();
    engine::GameObject* ground = scene.CreateObject("Ground");
    ground->SetPosition(glm::vec3(0.0f, -kGroundSize.y * 0.5f, 0.0f));
    ground->AddComponent<engine::BoxCollider>()->SetSize(kGroundSize);
    ground->AddComponent<Listener>();
    for (int trigger = 0; trigger < kTriggers; ++trigger) {
      engine::GameObject* volume = scene.CreateObject("Trigger");
      volume->SetPosition(TriggerPosition(trigger));
      auto* box = volume->AddComponent<engine::BoxCollider>();
      box->SetSize(kTriggerSize);
      box->SetIsTrigger(true);
      volume->AddComponent<Listener>();
    }
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        engine::GameObject* sphere = scene.CreateObject("Sphere");
        sphere->SetPosition(SpherePosition(column, row));
        sphere->AddComponent<engine::SphereCollider>()->SetRadius(kRadius);
        spheres.push_back(sphere->AddComponent<engine::Rigidbody>());
        sphere->AddComponent<Listener>();
      }
    }
  }
  void WakeAll() {
    for (engine::Rigidbody* sphere : spheres) sphere->SetVelocity(glm::vec3(0.0f));
  }
  size_t Step() {
    physics->FixedStep(kStep);
    return physics->World().Events().size();
  }
};

struct WorldScene {
  engine::PhysicsWorld world;
  std::vector<engine::ColliderId> spheres;

  WorldScene() { AddField(world, spheres); }

  void WakeAll() {
    for (engine::ColliderId sphere : spheres) world.SetVelocity(sphere, glm::vec3(0.0f));
  }
  size_t Step() {
    world.Step(kStep);
    return world.Events().size();
  }
};

// The least a hand-written integration does with the world's events: one listener
// per collider, told of each event on both sides through a virtual hook, as the
// scene's components are.
class BareListener {
 public:
  virtual ~BareListener() = default;
  virtual void Heard(const engine::ContactEvent& event) = 0;
};

class CountingListener final : public BareListener {
 public:
  size_t heard = 0;
  void Heard(const engine::ContactEvent&) override { ++heard; }
};

struct WorldWithListenersScene : WorldScene {
  std::vector<std::unique_ptr<BareListener>> listeners;  // by collider index

  size_t Step() {
    const size_t events = WorldScene::Step();
    for (const engine::ContactEvent& event : world.Events()) {
      Listener(event.a.index).Heard(event);
      Listener(event.b.index).Heard(event);
    }
    return events;
  }
  BareListener& Listener(uint32_t index) {
    if (index >= listeners.size()) listeners.resize(index + 1);
    if (!listeners[index]) listeners[index] = std::make_unique<CountingListener>();
    return *listeners[index];
  }
};

template <typename Scene>
void BM_SettledStep(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < kSettleSteps; ++i) scene.Step();
  const bool awake = state.range(0) != 0;
  size_t events = 0;
  for (auto _ : state) {
    if (awake) scene.WakeAll();
    events = scene.Step();
    benchmark::DoNotOptimize(events);
  }
  state.counters["events"] = static_cast<double>(events);
}

void BM_BarePhysicsWorldStep(benchmark::State& state) { BM_SettledStep<WorldScene>(state); }
void BM_BarePhysicsWorldStepWithListeners(benchmark::State& state) { BM_SettledStep<WorldWithListenersScene>(state); }
void BM_PhysicsSystemStep(benchmark::State& state) { BM_SettledStep<ComponentScene>(state); }

const bool kRatios =
    bench::AddRatio({"Physics scene layer / world with bare listeners told of each event, asleep",
                     "BM_PhysicsSystemStep/awake:0", "BM_BarePhysicsWorldStepWithListeners/awake:0", 1.2}) &&
    bench::AddRatio({"Physics scene layer / world with bare listeners told of each event, awake",
                     "BM_PhysicsSystemStep/awake:1", "BM_BarePhysicsWorldStepWithListeners/awake:1", 1.2}) &&
    bench::AddRatio({"Physics scene layer / world alone (no one told), asleep", "BM_PhysicsSystemStep/awake:0",
                     "BM_BarePhysicsWorldStep/awake:0", 0.0}) &&
    bench::AddRatio({"Physics scene layer / world alone (no one told), awake", "BM_PhysicsSystemStep/awake:1",
                     "BM_BarePhysicsWorldStep/awake:1", 0.0});

}  // namespace

BENCHMARK(BM_BarePhysicsWorldStep)->ArgName("awake")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePhysicsWorldStepWithListeners)->ArgName("awake")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsSystemStep)->ArgName("awake")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
