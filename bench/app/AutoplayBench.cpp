// Wall time of autoplayed levels against their game time: the built-in player plays
// the first four levels from a fresh (in-memory) store, merge tutorial, board and
// battle included, with debug lines off. The counter x_real_time is game seconds
// per wall second.
//   ./build/zurlings_bench --benchmark_filter=Autoplay
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "app/common/Autoplay.h"
#include "app/common/GameSetup.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevels = 4;

void AutoplayFirstFourLevels(benchmark::State& state) {
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  int levels = 0;
  for (auto _ : state) {
    engine::ApplicationConfig config;
    config.assetRoot = ZURLINGS_ASSET_DIR;
    config.echoLog = false;
    config.logLevel = engine::LogLevel::Info;
    engine::Application app(std::move(config));
    zurlings::InstallGame(app);
    std::ostringstream lines;
    zurlings::Autoplay player(kLevels, lines);
    const auto start = std::chrono::steady_clock::now();
    app.LoadScene(0);
    while (!player.Done()) {
      app.GetInput().BeginFrame();
      player.Act(app, kFrame);
      app.Frame(kFrame);
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (player.Stuck()) state.SkipWithError("a level found no result");
    for (const zurlings::LevelReport& report : player.Reports()) gameSeconds += static_cast<double>(report.gameSeconds);
    levels += static_cast<int>(player.Reports().size());
  }
  state.counters["levels"] = levels / static_cast<double>(state.iterations());
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
}
BENCHMARK(AutoplayFirstFourLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
