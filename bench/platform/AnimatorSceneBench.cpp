#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchRatios.h"
#include "platform/animation/AnimationSetup.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"

namespace {

constexpr std::size_t kZurlings = 1000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr std::size_t kThrowPeriodFrames = 120;
constexpr std::size_t kWarmUpFrames = 150;

// A crowd zurling: idles, runs with footsteps, throws; the events are those the
// gameplay listens to.
const char* const kZurlingController = R"({
  "parameters": [{"name": "moving", "type": "bool"}, {"name": "throw", "type": "trigger"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 2.0, "loop": true, "events": [{"time": 1.0, "method": "Blink"}]},
    {"name": "Run", "length": 0.5, "loop": true,
     "events": [{"time": 0.1, "method": "FootLeft"}, {"time": 0.35, "method": "FootRight"}]},
    {"name": "Throw", "length": 0.8,
     "events": [{"time": 0.1, "method": "ThrowStart"}, {"time": 0.4, "method": "ThrowBall"}]}
  ],
  "transitions": [
    {"from": "any", "to": "Throw", "conditions": [{"parameter": "throw", "mode": "trigger"}]},
    {"from": "Throw", "to": "Idle", "hasExitTime": true},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "moving", "mode": "true"}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "moving", "mode": "false"}]}
  ]
})";

const char* const kZurlingTemplate = R"({"root": {"name": "Zurling", "components": [
  {"type": "Animator", "Controller": "animation/Zurling"}, {"type": "ZurlingEvents"}]}})";

// Receives every event of the controller and counts them.
class ZurlingEvents : public engine::Component {
 public:
  static void Describe(engine::Fields<ZurlingEvents>& f) {
    f.Method("Blink", &ZurlingEvents::Count)
        .Method("FootLeft", &ZurlingEvents::Count)
        .Method("FootRight", &ZurlingEvents::Count)
        .Method("ThrowStart", &ZurlingEvents::Count)
        .Method("ThrowBall", &ZurlingEvents::Count);
  }
  void Count() { ++received; }
  std::uint64_t received = 0;
};

// Counts events raised to bare animators, as the receiver above does.
class CountingSink : public engine::AnimationEventSink {
 public:
  void OnAnimationEvent(std::string_view) override { ++received; }
  std::uint64_t received = 0;
};

// An application over a private assets folder holding the zurling content,
// with its scene full of animated zurlings.
class ZurlingCrowd {
 public:
  ZurlingCrowd()
      : m_Assets(std::filesystem::temp_directory_path() /
                 ("zurlings-bench-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))),
        m_App(MakeApp(m_Assets)) {
    engine::RegisterAnimationComponents(m_App->Types());
    m_App->Types().Register<ZurlingEvents>("ZurlingEvents");
    engine::InstallAnimationSystem(*m_App);
    engine::Scene& scene = m_App->LoadEmptyScene("Crowd");
    const engine::TemplateRef zurling = m_App->Assets().LoadTemplate("zurling");
    animators.reserve(kZurlings);
    for (std::size_t i = 0; i < kZurlings; ++i) {
      engine::GameObject* object = scene.Instantiate(zurling);
      auto* animator = object->GetComponent<engine::AnimatorComponent>();
      animator->SetBool("moving", i % 3 == 0);
      animators.push_back(animator);
      receivers.push_back(object->GetComponent<ZurlingEvents>());
    }
    system = scene.GetSystem<engine::AnimationSystem>();
  }
  ~ZurlingCrowd() {
    m_App.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_Assets, ignored);
  }
  ZurlingCrowd(const ZurlingCrowd&) = delete;
  ZurlingCrowd& operator=(const ZurlingCrowd&) = delete;

  engine::Application& App() { return *m_App; }
  // Events received by all zurlings so far.
  std::uint64_t EventsReceived() const {
    std::uint64_t total = 0;
    for (const ZurlingEvents* receiver : receivers) total += receiver->received;
    return total;
  }

  std::vector<engine::AnimatorComponent*> animators;
  std::vector<ZurlingEvents*> receivers;
  engine::AnimationSystem* system = nullptr;

 private:
  static std::unique_ptr<engine::Application> MakeApp(const std::filesystem::path& assets) {
    std::filesystem::create_directories(assets / "animation");
    std::ofstream(assets / "animation" / "Zurling.json") << kZurlingController;
    std::ofstream(assets / "zurling.json") << kZurlingTemplate;
    engine::ApplicationConfig config;
    config.assetRoot = assets;
    config.echoLog = false;
    return std::make_unique<engine::Application>(std::move(config));
  }

  std::filesystem::path m_Assets;
  std::unique_ptr<engine::Application> m_App;
};

// Reports the events delivered per frame, so that the variants can be seen to do the same work.
void ReportEvents(benchmark::State& state, std::uint64_t events) {
  state.counters["events/frame"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}

// Every zurling throws once per kThrowPeriodFrames, staggered so that every
// frame sees some throws start: calls throwNow(i) for this frame's throwers.
template <class F>
void ForEachThrower(std::size_t frame, F&& throwNow) {
  for (std::size_t i = 0; i < kZurlings; ++i)
    if ((frame + i) % kThrowPeriodFrames == 0) throwNow(i);
}

// The animation work of one frame for 1,000 scene zurlings: the scene's
// AnimationSystem advancing their components and calling the receivers.
void BM_AnimatorComponentsThroughSystem(benchmark::State& state) {
  ZurlingCrowd crowd;
  const auto frameOfAnimation = [&](std::size_t frame) {
    ForEachThrower(frame, [&](std::size_t i) { crowd.animators[i]->SetTrigger("throw"); });
    crowd.system->AfterUpdate(kFrame);
  };
  std::size_t frame = 0;
  while (frame < kWarmUpFrames) frameOfAnimation(frame++);
  const std::uint64_t eventsBefore = crowd.EventsReceived();
  for (auto _ : state) frameOfAnimation(frame++);
  ReportEvents(state, crowd.EventsReceived() - eventsBefore);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kZurlings));
}
BENCHMARK(BM_AnimatorComponentsThroughSystem)->Unit(benchmark::kMicrosecond);

// The same 1,000 zurlings as bare Animators side by side with one counting
// sink: the floor that the scene integration adds to.
void BM_BareAnimators(benchmark::State& state) {
  const auto controller =
      engine::AnimatorControllerAsset::Load(nlohmann::json::parse(kZurlingController), "animation/Zurling");
  std::vector<engine::Animator> animators;
  animators.reserve(kZurlings);
  for (std::size_t i = 0; i < kZurlings; ++i) animators.emplace_back(controller).SetBool("moving", i % 3 == 0);
  CountingSink sink;
  const auto frameOfAnimation = [&](std::size_t frame) {
    ForEachThrower(frame, [&](std::size_t i) { animators[i].SetTrigger("throw"); });
    for (engine::Animator& animator : animators) animator.Advance(kFrame, sink);
  };
  std::size_t frame = 0;
  while (frame < kWarmUpFrames) frameOfAnimation(frame++);
  const std::uint64_t eventsBefore = sink.received;
  for (auto _ : state) frameOfAnimation(frame++);
  ReportEvents(state, sink.received - eventsBefore);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kZurlings));
}
BENCHMARK(BM_BareAnimators)->Unit(benchmark::kMicrosecond);

const bool kRatios = bench::AddRatio({"1,000 animator components through the scene system / bare animators",
                                      "BM_AnimatorComponentsThroughSystem", "BM_BareAnimators", 0.0});

// A whole scene frame with the 1,000 zurlings: the animation pass plus what
// the scene itself does for 2,000 components (Update, LateUpdate, physics steps).
void BM_SceneFrameWithThousandAnimators(benchmark::State& state) {
  ZurlingCrowd crowd;
  const auto wholeFrame = [&](std::size_t frame) {
    ForEachThrower(frame, [&](std::size_t i) { crowd.animators[i]->SetTrigger("throw"); });
    crowd.App().Frame(kFrame);
  };
  std::size_t frame = 0;
  while (frame < kWarmUpFrames) wholeFrame(frame++);
  const std::uint64_t eventsBefore = crowd.EventsReceived();
  for (auto _ : state) wholeFrame(frame++);
  ReportEvents(state, crowd.EventsReceived() - eventsBefore);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kZurlings));
}
BENCHMARK(BM_SceneFrameWithThousandAnimators)->Unit(benchmark::kMicrosecond);

}  // namespace
