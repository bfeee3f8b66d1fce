#include "app/common/GameProgram.h"

#include <chrono>
#include <ctime>
#include <string>

#include "app/common/ExitCodes.h"
#include "app/common/GameSetup.h"
#include "app/common/HeadlessBot.h"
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

}  // namespace

std::string RunStartLine(uint64_t seed) {
  return "Zurlings " ZURLINGS_VERSION " run started " + UtcNow() + ", seed " + std::to_string(seed);
}

std::unique_ptr<engine::Application> MakeGameApplication(const CommandLine& options) {
  // Checked before anything is created, so a mistyped folder leaves no data directory behind.
  if (options.assetDir && !std::filesystem::is_directory(*options.assetDir))
    throw UsageError("--assets: no such folder: " + options.assetDir->string());
  const std::filesystem::path dataDir = engine::ResolveDataDirectory(options.dataDir);
  engine::ApplicationConfig config;
  // Taken before the log and the store are touched: a second game stops here.
  config.heldForLife = engine::DataDirectoryLock::Acquire(dataDir);
  config.assetRoot = options.assetDir.value_or(std::filesystem::path(ZURLINGS_ASSET_DIR));
  config.logFile = dataDir / engine::kLogFileName;
  config.logFileLimit = kLogFileLimitBytes;
  config.runStartLine = RunStartLine(options.seed);
  config.seed = options.seed;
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
  return app;
}

int RunHeadless(engine::Application& app, const CommandLine& options) {
  constexpr float kFrame = 1.0f / 60.0f;
  app.LoadScene(0);
  HeadlessBot bot;
  // Nobody sees a headless run, so it never runs on by itself without end.
  const long frames = options.frames.value_or(kDefaultHeadlessFrames);
  for (long frame = 0; frame < frames; ++frame) {
    app.GetInput().BeginFrame();
    if (options.bot) bot.Act(app, kFrame);
    app.Frame(kFrame);
  }
  return 0;
}

}  // namespace zurlings
