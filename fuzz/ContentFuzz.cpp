// Fuzzes the content loader through the path the game loads a file: the text is read
// as a content file among the game's own assets (so it may name their templates, data
// assets and sprites) and loaded as a template or scene. Any fault must be a
// ContentError; anything else (a crash, a sanitizer report, another exception) is a
// finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "ScratchFolder.h"
#include "app/common/GameSetup.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/core/Application.h"

namespace {

namespace fs = std::filesystem;

// A folder that shows the game's assets (by links) plus the file under test. The
// application goes before the folder does.
struct FuzzAssets {
  FuzzAssets() : folder("zurlings-fuzz"), root(folder.Path()) {
    for (const auto& entry : fs::directory_iterator(ZURLINGS_ASSET_DIR))
      fs::create_symlink(entry.path(), root / entry.path().filename());
    engine::ApplicationConfig config;
    config.assetRoot = root;
    config.echoLog = false;
    app = std::make_unique<engine::Application>(std::move(config));
    zurlings::InstallGame(*app);
  }
  zurlings::fuzz::ScratchFolder folder;
  fs::path root;
  std::unique_ptr<engine::Application> app;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzAssets assets;
  std::ofstream(assets.root / "fuzzed.json", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // A fresh loader each time: nothing of an earlier input stays cached.
  engine::AssetLoader loader(assets.root, assets.app->Objects(), assets.app->Types());
  try {
    loader.LoadTemplate("fuzzed");
  } catch (const engine::ContentError&) {
    // refused with a message naming the place: what content faults must do
  }
  return 0;
}
