#include "app/common/GameProgram.h"

#include <chrono>
#include <climits>
#include <ctime>
#include <iostream>
#include <string>

#include "app/common/Autoplay.h"
#include "app/common/ExitCodes.h"
#include "app/common/GameSetup.h"
#include "app/common/InputRecording.h"
#include "app/common/LevelFiguresRecorder.h"
#include "data/CatalogueCheck.h"
#include "level/ReachableLevels.h"
#include "platform/content/ContentError.h"
#include "platform/analytics/AnalyticsSetup.h"
#include "platform/content/AssetLoader.h"
#include "platform/DataDirectory.h"
#include "platform/DataDirectoryLock.h"
#include "platform/core/Scene.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace zurlings {

namespace {

// Each log file stays below this size; with the previous file the log takes at most twice it.
constexpr std::uintmax_t kLogFileLimitBytes = 8u << 20;

std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return {text, length};
}

// The recording a replay feeds, read whole before the store is opened.
struct ReplaySource {
  std::optional<InputRecording> recording;
};

}  // namespace

std::string RunStartLine(uint64_t seed) {
  return "Zurlings " ZURLINGS_VERSION " run started " + UtcNow() + ", seed " + std::to_string(seed);
}

std::unique_ptr<engine::Application> MakeGameApplication(const CommandLine& options) {
  // Checked before anything is created, so a mistyped folder leaves no data directory behind.
  if (options.assetDir && !std::filesystem::is_directory(*options.assetDir))
    throw UsageError("--assets: no such folder: " + options.assetDir->string());
  // A broken recording must stop the game before it can store anything.
  std::optional<InputRecording> replay;
  if (options.replay) replay = InputRecording::Load(*options.replay);
  const uint64_t seed = replay ? replay->seed : options.seed;

  const std::filesystem::path dataDir = engine::ResolveDataDirectory(options.dataDir);
  engine::ApplicationConfig config;
  // Taken before the log and the store are touched: a second game stops here.
  config.heldForLife = engine::DataDirectoryLock::Acquire(dataDir);
  config.assetRoot = options.assetDir.value_or(std::filesystem::path(ZURLINGS_ASSET_DIR));
  config.logFile = dataDir / engine::kLogFileName;
  config.logFileLimit = kLogFileLimitBytes;
  config.runStartLine = RunStartLine(seed);
  config.seed = seed;
  config.logLevel = ChosenLogLevel(options);
  config.openStore = [dataDir](engine::Logger& log) -> std::unique_ptr<engine::KeyValueStore> {
    return engine::SqliteKeyValueStore::Open(dataDir / engine::kStoreFileName, &log);
  };
  auto app = std::make_unique<engine::Application>(std::move(config));
  InstallGame(*app);
  // A broken file anywhere play can reach stops the game now, not when play gets there.
  CheckReachableContent(app->Assets(), [](const engine::ContentError& e) { throw e; });
  engine::InstallAnalytics(*app, dataDir);
  // The game runs with a catalogue that breaks its rules, but the author should know.
  for (const std::string& line : CheckCatalogue(app->Assets())) app->Log().Write("catalogue: " + line);
  app->Service<ReplaySource>().recording = std::move(replay);
  return app;
}

int RunHeadless(engine::Application& app, const CommandLine& options) {
  constexpr float kFrame = 1.0f / 60.0f;
  const std::optional<InputRecording>& replay = app.Service<ReplaySource>().recording;
  std::optional<Autoplay> player;
  if (options.bot && !replay) player.emplace(options.autoplayLevels, std::cout, options.duelTapsPerSecond);
  std::optional<InputRecorder> recorder;
  if (options.record) recorder.emplace(*options.record, options.seed, kFrame);
  std::optional<LevelFiguresRecorder> figures;
  if (options.levelFigures) figures.emplace(*options.levelFigures);
  // Nobody sees a headless run, so it never runs on by itself without end: a replay
  // ends with its input, the autoplay with its levels, anything else after a minute.
  long frames = kDefaultHeadlessFrames;
  if (replay) frames = static_cast<long>(replay->frames.size());
  if (player && options.autoplayLevels > 0) frames = LONG_MAX;
  if (options.frames) frames = *options.frames;

  app.LoadScene(0);
  engine::Input& input = app.GetInput();
  for (long frame = 0; frame < frames; ++frame) {
    if (player && player->Done()) break;
    if (replay && frame >= static_cast<long>(replay->frames.size())) break;
    input.BeginFrame();
    if (replay) {
      const InputFrame& recorded = replay->frames[static_cast<size_t>(frame)];
      input.FeedPointer(recorded.pointer, recorded.held);
    } else if (player) {
      player->Act(app, kFrame);
    }
    if (recorder) recorder->Write(InputFrame{input.PointerPosition(), input.PointerHeld()});
    app.Frame(replay ? replay->frameSeconds : kFrame);
    if (figures) figures->Observe(app);
  }
  if (recorder) recorder->Finish();
  if (figures) figures->Finish();
  if (player && options.autoplayLevels > 0) player->PrintSummary();
  return ToInt(player && player->Stuck() ? ExitCode::kAutoplayStuck : ExitCode::kOk);
}

}  // namespace zurlings
