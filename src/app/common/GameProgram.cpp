#include "app/common/GameProgram.h"

#include "app/common/GameSetup.h"
#include "app/common/HeadlessBot.h"
#include "data/CatalogueCheck.h"
#include "platform/analytics/AnalyticsSetup.h"
#include "platform/content/AssetLoader.h"
#include "platform/DataDirectory.h"
#include "platform/core/Scene.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace zurlings {

std::unique_ptr<engine::Application> MakeGameApplication(const CommandLine& options) {
  const std::filesystem::path dataDir = engine::ResolveDataDirectory(options.dataDir);
  engine::ApplicationConfig config;
  config.assetRoot = options.assetDir.value_or(std::filesystem::path(ZURLINGS_ASSET_DIR));
  config.logFile = dataDir / engine::kLogFileName;
  config.seed = options.seed;
  config.logLevel = ChosenLogLevel(options);
  config.openStore = [dataDir](engine::Logger& log) -> std::unique_ptr<engine::KeyValueStore> {
    return engine::SqliteKeyValueStore::Open(dataDir / engine::kStoreFileName, &log);
  };
  auto app = std::make_unique<engine::Application>(std::move(config));
  InstallGame(*app);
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
