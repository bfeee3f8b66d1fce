/*
 * Turns the command line into one of the program's runs and its exit code. Bad options and a
 * request for help are answered before anything is made; the balance report returns before an
 * application exists, and otherwise one is made and handed to the windowed or the headless run, as
 * the build decides.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/common/BalanceReport.h"
#include "app/common/CommandLine.h"
#include "app/common/ExitCodes.h"
#include "app/common/GameProgram.h"
#ifdef ZURLINGS_HAS_WINDOW
#include "app/window/WindowProgram.h"
#endif

int main(int argc, char** argv) {
  const zurlings::CommandLine options =
      zurlings::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::fprintf(stderr, "zurlings: %s\n%s", options.error.c_str(), zurlings::UsageText().c_str());
    return zurlings::ToInt(zurlings::ExitCode::kUsage);
  }
  if (options.help) {
    std::fputs(zurlings::UsageText().c_str(), stdout);
    return 0;
  }
  return zurlings::RunWithExitCodes("zurlings", [&] {
    // The report's campaigns run as child programs with stores of their own.
    if (options.report) return zurlings::RunBalanceReport(options);
    auto app = zurlings::MakeGameApplication(options);
#ifdef ZURLINGS_HAS_WINDOW
    return zurlings::RunGame(*app, options);
#else
    return zurlings::RunHeadless(*app, options);
#endif
  });
}
