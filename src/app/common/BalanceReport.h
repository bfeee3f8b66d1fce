#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/common/CommandLine.h"

namespace zurlings {

// How to make a balance report: runs seeded campaigns of levels each, run k with
// seed firstSeed + k, at most parallel at a time, each a separate process of the
// game program with its own store in a fresh temporary data directory.
struct BalanceReportRequest {
  std::filesystem::path program;  // the game program to run
  std::filesystem::path assets;   // passed on as --assets when not empty
  std::filesystem::path output;   // the HTML page to write
  int levels = 15;
  int runs = 8;
  uint64_t firstSeed = 1;
  unsigned parallel = 1;
};

// Plays the campaigns, then writes the page. Returns 0 when every campaign ended
// well (or stopped on a level without a result, which the page names) and the page
// is written; otherwise says on log which campaign failed (its exit and the file
// holding its output), writes no page and returns the failed campaign's exit code
// (kUsage when the program cannot start or the page cannot be written).
int WriteBalanceReport(const BalanceReportRequest& request, std::ostream& log);

// --report: the request from the command line (this program, --assets, --autoplay N,
// --runs R, seeds from --seed, one campaign per core at a time). Returns the exit code.
int RunBalanceReport(const CommandLine& options);

}  // namespace zurlings
