#include <cstdio>
#include <exception>
#include <string>

#include "app/common/ContentValidator.h"
#include "app/common/GameSetup.h"
#include "platform/core/Application.h"

// Checks the authored content the way the game loads it. Prints one line per fault;
// exits 1 when some content would be refused, 0 otherwise (warnings included).
int main(int argc, char** argv) {
  engine::ApplicationConfig config;
  config.assetRoot = ZURLINGS_ASSET_DIR;
  config.echoLog = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--assets" && i + 1 < argc) {
      config.assetRoot = argv[++i];
    } else {
      std::fprintf(stderr, "Usage: zurlings_validate [--assets DIR]\n");
      return arg == "--help" ? 0 : 2;
    }
  }
  try {
    engine::Application app(std::move(config));
    zurlings::InstallGame(app);
    const zurlings::ContentReport report = zurlings::ValidateContent(app);
    for (const auto& e : report.errors) std::printf("error: %s\n", e.c_str());
    for (const auto& w : report.warnings) std::printf("warning: %s\n", w.c_str());
    std::printf("%d files checked: %zu errors, %zu warnings\n", report.filesChecked, report.errors.size(),
                report.warnings.size());
    return report.errors.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zurlings_validate: %s\n", e.what());
    return 1;
  }
}
