/*
 * Command-line tool that sets up the game's types and systems without running a frame, optionally
 * bakes navigation, then validates the content and prints the result. The exit code follows the
 * errors alone.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/common/ContentValidator.h"
#include "app/common/ExitCodes.h"
#include "app/common/GameSetup.h"
#include "platform/core/Application.h"

// Checks the authored content the way the game loads it. Prints one line per fault;
// exits 3 when some content would be refused, 0 otherwise (warnings included).
int main(int argc, char** argv) {
  engine::ApplicationConfig config;
  config.assetRoot = ZURLINGS_ASSET_DIR;
  config.echoLog = false;
  bool bake = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // As the last argument, --assets has no folder to take and falls through to the usage text.
    if (arg == "--assets" && i + 1 < argc) {
      config.assetRoot = argv[++i];
    } else if (arg == "--bake-navigation") {
      bake = true;
    } else {
      // Asked-for help goes to stdout with exit code 0; an unknown argument gets the same text on
      // stderr with the usage code.
      std::fprintf(arg == "--help" ? stdout : stderr, "Usage: zurlings_validate [--assets DIR] [--bake-navigation]\n"
                   "  --bake-navigation  write every baked navigation file that is missing or stale, then check\n%s",
                   zurlings::ExitCodeHelp().c_str());
      return arg == "--help" ? 0 : zurlings::ToInt(zurlings::ExitCode::kUsage);
    }
  }
  return zurlings::RunWithExitCodes("zurlings_validate", [&] {
    // Has to come before the application is made, because config is moved into it and its
    // assetRoot is not to be read afterwards.
    if (!std::filesystem::is_directory(config.assetRoot))
      throw zurlings::UsageError("--assets: no such folder: " + config.assetRoot.string());
    engine::Application app(std::move(config));
    zurlings::InstallGame(app);
    // Baking goes first so that the check below sees the files just written. An error while baking
    // ends the run there, without the check or its summary line.
    if (bake) {
      const zurlings::ContentReport written = zurlings::BakeNavigation(app);
      for (const auto& e : written.errors) std::printf("error: %s\n", e.c_str());
      for (const auto& w : written.warnings) std::printf("%s\n", w.c_str());
      if (!written.errors.empty()) return zurlings::ToInt(zurlings::ExitCode::kBrokenContent);
    }
    const zurlings::ContentReport report = zurlings::ValidateContent(app);
    for (const auto& e : report.errors) std::printf("error: %s\n", e.c_str());
    for (const auto& w : report.warnings) std::printf("warning: %s\n", w.c_str());
    std::printf("%d files checked: %zu errors, %zu warnings\n", report.filesChecked, report.errors.size(),
                report.warnings.size());
    return zurlings::ToInt(report.errors.empty() ? zurlings::ExitCode::kOk : zurlings::ExitCode::kBrokenContent);
  });
}
