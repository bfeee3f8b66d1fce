// Wall time of autoplayed levels against their game time: the built-in player plays
// the first four levels from a fresh (in-memory) store, merge tutorial, board and
// battle included, with debug lines off. Counters, in game seconds per wall second:
//   x_real_time         the whole run, start-up included;
//   x_real_time_levels  the levels alone: start-up excluded;
//   slowest_level_x     the slowest single level (the first without the start-up).
// Start-up is what a run does once, before its first level plays on: every file play
// can reach read (as the game does before play), the base scene loaded, the
// navigation mesh baked (kept for every later level) and the first frame's set-up;
// startup_ms is its wall time. Every later level loads the scene afresh and counts
// that load as its own.
//   ./build/zurlings_bench --benchmark_filter=Autoplay
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <sstream>

#include "app/common/Autoplay.h"
#include "app/common/GameSetup.h"
#include "level/ReachableLevels.h"
#include "platform/content/ContentError.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevels = 4;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void AutoplayFirstFourLevels(benchmark::State& state) {
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  double startupSeconds = 0.0;
  double slowestLevel = std::numeric_limits<double>::infinity();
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
    engine::Input& input = app.GetInput();
    auto frame = [&] {
      input.BeginFrame();
      player.Act(app, kFrame);
      app.Frame(kFrame);
    };
    const Clock::time_point start = Clock::now();
    zurlings::CheckReachableContent(app.Assets(), [](const engine::ContentError& e) { throw e; });
    app.LoadScene(0);
    frame();
    const Clock::time_point started = Clock::now();
    Clock::time_point levelStart = started;
    size_t finished = 0;
    while (!player.Done()) {
      frame();
      if (player.Reports().size() == finished) continue;
      // A level's report is made on the next level's first frame, so the scene load that
      // level's end asks for and that first frame count as the ending level's wall time.
      const Clock::time_point now = Clock::now();
      for (; finished < player.Reports().size(); ++finished)
        slowestLevel = std::min(slowestLevel, static_cast<double>(player.Reports()[finished].gameSeconds) / Seconds(now - levelStart));
      levelStart = now;
    }
    const Clock::time_point end = Clock::now();
    wallSeconds += Seconds(end - start);
    startupSeconds += Seconds(started - start);
    if (player.Stuck()) state.SkipWithError("a level found no result");
    for (const zurlings::LevelReport& report : player.Reports()) gameSeconds += static_cast<double>(report.gameSeconds);
    levels += static_cast<int>(player.Reports().size());
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["levels"] = levels / iterations;
  state.counters["game_s"] = gameSeconds / iterations;
  state.counters["startup_ms"] = 1000.0 * startupSeconds / iterations;
  state.counters["x_real_time"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
  const double levelSeconds = wallSeconds - startupSeconds;
  state.counters["x_real_time_levels"] = levelSeconds > 0.0 ? gameSeconds / levelSeconds : 0.0;
  state.counters["slowest_level_x"] = levels > 0 ? slowestLevel : 0.0;
}
BENCHMARK(AutoplayFirstFourLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
