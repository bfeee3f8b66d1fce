#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchRatios.h"
#include "bench/platform/BareUpdater.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"

namespace {

// A component with trivial per-frame work, the kind a crowd member does; its own
// fields are exactly those of the bare loop's objects below.
class Spinner : public engine::Component {
 public:
  void Update() override { angle += speed; }
  float speed = 1.0f;
  float angle = 0.0f;
};

// The same with a link, for content: scenes and templates whose copies refer back.
class LinkedSpinner final : public Spinner {
 public:
  static void Describe(engine::Fields<LinkedSpinner>& f) {
    f.Add("speed", &LinkedSpinner::speed).Add("target", &LinkedSpinner::target);
  }
  engine::Ref<engine::GameObject> target;
};

// Content for the runs: a 50-object template and a 5,000-object scene, in a temp folder.
class BenchContent {
 public:
  BenchContent() : m_Root(std::filesystem::temp_directory_path() / "zurlings-bench-assets") {
    std::filesystem::create_directories(m_Root / "scenes");
    Write("crowd", "{\"root\": " + Tree("Crowd", 49) + "}");
    std::ostringstream scene;
    scene << "{\"objects\": [";
    for (int i = 0; i < 100; ++i) scene << (i ? "," : "") << Tree("Group" + std::to_string(i), 49);
    scene << "]}";
    Write("scenes/Big", scene.str());
    Write("scenes", R"({"scenes": ["scenes/Big"]})");
  }
  ~BenchContent() {
    std::error_code ec;
    std::filesystem::remove_all(m_Root, ec);
  }
  const std::filesystem::path& Root() const { return m_Root; }

 private:
  // A root with `children` children, each with a LinkedSpinner pointing at the root.
  static std::string Tree(const std::string& name, int children) {
    std::ostringstream o;
    o << "{\"name\": \"" << name << "\", \"id\": \"" << name << "\", \"components\": [{\"type\": \"LinkedSpinner\"}], \"children\": [";
    for (int i = 0; i < children; ++i)
      o << (i ? "," : "") << "{\"name\": \"m" << i << "\", \"position\": [" << i << ", 0, 0], \"components\": "
        << "[{\"type\": \"LinkedSpinner\", \"speed\": 2, \"target\": {\"ref\": \"" << name << "\"}}]}";
    o << "]}";
    return o.str();
  }
  void Write(const std::string& path, const std::string& text) { std::ofstream(m_Root / (path + ".json")) << text; }
  std::filesystem::path m_Root;
};

std::unique_ptr<engine::Application> MakeApp(const BenchContent& content) {
  engine::ApplicationConfig config;
  config.assetRoot = content.Root();
  config.echoLog = false;
  auto app = std::make_unique<engine::Application>(std::move(config));
  app->Types().Register<LinkedSpinner>("LinkedSpinner");
  return app;
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

void BM_EmptyFrame(benchmark::State& state) {
  BenchContent content;
  auto app = MakeApp(content);
  app->LoadEmptyScene();
  for (auto _ : state) app->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);

// A frame of N updating components (one object each) ...
void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  BenchContent content;
  auto app = MakeApp(content);
  engine::Scene& scene = app->LoadEmptyScene();
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) scene.CreateObject("s")->AddComponent<Spinner>();
  app->Frame(1.0f / 60.0f);  // first frames
  for (auto _ : state) app->Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same after as many objects came and went first, destroyed in a shuffled order:
// the components then sit in blocks handed back out of order, as they do after a
// while of play, instead of side by side in creation order.
void BM_FrameWithUpdatingComponentsAfterChurn(benchmark::State& state) {
  BenchContent content;
  auto app = MakeApp(content);
  engine::Scene& scene = app->LoadEmptyScene();
  const auto count = static_cast<int>(state.range(0));
  std::vector<engine::GameObject*> gone;
  for (int i = 0; i < count; ++i) {
    gone.push_back(scene.CreateObject("s"));
    gone.back()->AddComponent<Spinner>();
  }
  std::shuffle(gone.begin(), gone.end(), std::mt19937(16));
  for (engine::GameObject* o : gone) scene.Destroy(o);
  app->Frame(1.0f / 60.0f);  // releases them, in that order
  for (int i = 0; i < count; ++i) scene.CreateObject("s")->AddComponent<Spinner>();
  app->Frame(1.0f / 60.0f);  // first frames
  for (auto _ : state) app->Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithUpdatingComponentsAfterChurn)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ... against its bare anchor: a virtual Update over the same number of separately
// allocated objects doing the same work, the least any frame loop can do.
void BM_BareVirtualLoop(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  std::vector<std::unique_ptr<bare::Updater>> objects;
  for (size_t i = 0; i < count; ++i) objects.push_back(bare::MakeSpinner());
  for (auto _ : state) {
    for (const auto& o : objects) o->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_BareVirtualLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// For scale only: the same work with no call at all, as a compiler writes it when it
// sees the one class behind the calls (a floor no component system reaches).
struct PlainSpinner {
  float speed = 1.0f;
  float angle = 0.0f;
};

void BM_BareInlinedLoop(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  std::vector<std::unique_ptr<PlainSpinner>> objects;
  for (size_t i = 0; i < count; ++i) objects.push_back(std::make_unique<PlainSpinner>());
  for (auto _ : state) {
    for (const auto& o : objects) o->angle += o->speed;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_BareInlinedLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Components with no per-frame hook: `idle` of them beside 100 updating ones. With
// idle = 0 this is the 100 alone, the anchor of the others.
class Marker : public engine::Component {};

void BM_FrameWithIdleComponents(benchmark::State& state) {
  BenchContent content;
  auto app = MakeApp(content);
  engine::Scene& scene = app->LoadEmptyScene();
  const auto idle = static_cast<int>(state.range(0));
  for (int i = 0; i < idle + 100; ++i) {
    engine::GameObject* o = scene.CreateObject("s");
    // The updating ones spread evenly among the idle ones.
    if (i % (idle / 100 + 1) == 0) {
      o->AddComponent<Spinner>();
    } else {
      o->AddComponent<Marker>();
    }
  }
  app->Frame(1.0f / 60.0f);
  for (auto _ : state) app->Frame(1.0f / 60.0f);
  state.counters["idle"] = idle;
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// FindObjectsOfType of 10 components among 10,000 others, against copying 10
// pointers out of a vector into the same reused output.
class Rare : public engine::Component {};

void BM_FindObjectsOfType10Among10000(benchmark::State& state) {
  BenchContent content;
  auto app = MakeApp(content);
  engine::Scene& scene = app->LoadEmptyScene();
  for (int i = 0; i < 10000; ++i) {
    engine::GameObject* o = scene.CreateObject("s");
    o->AddComponent<Spinner>();
    if (i % 1000 == 0) o->AddComponent<Rare>();
  }
  app->Frame(1.0f / 60.0f);
  std::vector<Rare*> found;
  for (auto _ : state) {
    found.clear();
    scene.FindObjectsOfType(found);
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(BM_FindObjectsOfType10Among10000);

void BM_Bare10FromVector(benchmark::State& state) {
  std::vector<std::unique_ptr<Rare>> owned;
  std::vector<Rare*> source;
  for (int i = 0; i < 10; ++i) source.push_back(owned.emplace_back(std::make_unique<Rare>()).get());
  std::vector<Rare*> found;
  for (auto _ : state) {
    benchmark::DoNotOptimize(source.data());
    found.clear();
    for (Rare* r : source) found.push_back(r);
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(BM_Bare10FromVector);

void BM_InstantiateTemplateOf50Objects(benchmark::State& state) {
  BenchContent content;
  auto app = MakeApp(content);
  engine::Scene& scene = app->LoadEmptyScene();
  engine::TemplateRef crowd = app->Assets().LoadTemplate("crowd");
  for (auto _ : state) {
    engine::GameObject* made = scene.Instantiate(crowd);
    state.PauseTiming();
    scene.DestroyImmediate(made);
    app->Frame(0.0f);  // releases the destroyed objects
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateTemplateOf50Objects)->Unit(benchmark::kMicrosecond);

void BM_ReloadSceneOf5000Objects(benchmark::State& state) {
  BenchContent content;
  auto app = MakeApp(content);
  app->LoadScene(0);
  const long before = ResidentKiB();
  long reloads = 0;
  for (auto _ : state) {
    app->LoadScene(0);
    ++reloads;
  }
  // 100 reloads and more must leave the resident size flat.
  for (; reloads < 100; ++reloads) app->LoadScene(0);
  const long after = ResidentKiB();
  state.counters["objects"] = static_cast<double>(app->ActiveScene()->ObjectCount());
  state.counters["rss_growth_pct"] = 100.0 * static_cast<double>(after - before) / static_cast<double>(before);
  if (after > before + before / 20) state.SkipWithError("resident size grew by more than 5 % over the reloads");
}
BENCHMARK(BM_ReloadSceneOf5000Objects)->Unit(benchmark::kMillisecond);

// The first load of that scene in a fresh application: the file read and parsed,
// its templates built, then the objects made. (The file itself comes from the
// system's file cache after the first run.)
void BM_ColdLoadSceneOf5000Objects(benchmark::State& state) {
  BenchContent content;
  for (auto _ : state) {
    state.PauseTiming();
    auto app = MakeApp(content);
    state.ResumeTiming();
    app->LoadScene(0);
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ColdLoadSceneOf5000Objects)->Unit(benchmark::kMillisecond);

// Its bare anchor: reading the same file and parsing it into JSON, the least any
// loader of this content does before it makes a single object.
void BM_BareReadAndParseSceneFile(benchmark::State& state) {
  BenchContent content;
  const std::filesystem::path file = content.Root() / "scenes" / "Big.json";
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json parsed = nlohmann::json::parse(text.str());
    benchmark::DoNotOptimize(parsed);
  }
}
BENCHMARK(BM_BareReadAndParseSceneFile)->Unit(benchmark::kMillisecond);

const bool kRatios =
    bench::AddRatio({"Frame, 10,000 updating components / bare loop of virtual calls",
                     "BM_FrameWithUpdatingComponents/10000", "BM_BareVirtualLoop/10000", 2.0}) &&
    bench::AddRatio({"Frame, 10,000 updating components / the same work inlined, no calls",
                     "BM_FrameWithUpdatingComponents/10000", "BM_BareInlinedLoop/10000", 0.0}) &&
    bench::AddRatio({"Frame, 100,000 updating components / 10,000", "BM_FrameWithUpdatingComponents/100000",
                     "BM_FrameWithUpdatingComponents/10000", 10.0}) &&
    bench::AddRatio({"Frame, 100,000 updating components after as many came and went / in creation order",
                     "BM_FrameWithUpdatingComponentsAfterChurn/100000", "BM_FrameWithUpdatingComponents/100000",
                     0.0}) &&
    bench::AddRatio({"Bare loop of virtual calls, 100,000 / 10,000", "BM_BareVirtualLoop/100000",
                     "BM_BareVirtualLoop/10000", 0.0}) &&
    bench::AddRatio({"Frame, 10,000 idle components beside 100 updating / the 100 alone",
                     "BM_FrameWithIdleComponents/10000", "BM_FrameWithIdleComponents/0", 1.5}) &&
    bench::AddRatio({"FindObjectsOfType, 10 among 10,000 / 10 copied from a vector",
                     "BM_FindObjectsOfType10Among10000", "BM_Bare10FromVector", 10.0}) &&
    bench::AddRatio({"Cold load of a 5,000-object scene / reading and parsing its file",
                     "BM_ColdLoadSceneOf5000Objects", "BM_BareReadAndParseSceneFile", 0.0}) &&
    bench::AddRatio({"Cold load of a 5,000-object scene / reloading it from the content cache",
                     "BM_ColdLoadSceneOf5000Objects", "BM_ReloadSceneOf5000Objects", 0.0});

}  // namespace
