#include <benchmark/benchmark.h>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSetup.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"

namespace {

// A component that does nothing, standing for the game's many others in the scene.
class Filler : public engine::Component {};

// Finding the main camera behind a crowd of other components (range 0: filler
// objects, three components each; range 1: 1 with the camera system, 0 without,
// when the whole scene is searched).
void BM_CameraMainBehindOtherComponents(benchmark::State& state) {
  engine::ApplicationConfig config;
  config.echoLog = false;
  engine::Application app(std::move(config));
  if (state.range(1) != 0) engine::InstallCameraSystem(app);
  engine::Scene& scene = app.LoadEmptyScene();
  for (int64_t i = 0; i < state.range(0); ++i) {
    engine::GameObject* o = scene.CreateObject("filler");
    for (int c = 0; c < 3; ++c) o->AddComponent<Filler>();
  }
  scene.CreateObject("Main Camera")->AddComponent<engine::Camera>();
  for (auto _ : state) benchmark::DoNotOptimize(engine::Camera::Main(scene));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CameraMainBehindOtherComponents)->Args({1000, 0})->Args({5000, 0})->Args({5000, 1});

// Projecting a world point to the screen, as the indicators do for every subject each frame.
void BM_CameraWorldToScreen(benchmark::State& state) {
  engine::ApplicationConfig config;
  config.echoLog = false;
  engine::Application app(std::move(config));
  engine::Scene& scene = app.LoadEmptyScene();
  engine::GameObject* o = scene.CreateObject("Main Camera");
  o->SetPosition(engine::Vec3(0.0f, 12.0f, -10.0f));
  o->SetEulerAngles(engine::Vec3(45.0f, 0.0f, 0.0f));
  auto* camera = o->AddComponent<engine::Camera>();
  engine::Vec3 point(1.0f, 0.0f, 3.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(camera->WorldToScreen(point));
    point.x += 0.001f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CameraWorldToScreen);

}  // namespace
