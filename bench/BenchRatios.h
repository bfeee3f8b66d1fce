#pragma once

// Ratios printed after every run of zurlings_bench: each of our benchmarks beside
// its anchor (a bare library or loop doing the same work, or our own smaller case)
// measured in the same run, with the limit it is held to.

#include <string>
#include <vector>

namespace bench {

struct Ratio {
  std::string what;    // shown in the table
  std::string ours;    // benchmark name, as printed (e.g. "BM_Frame/10000")
  std::string anchor;  // the benchmark it is divided by
  double limit = 0.0;  // the most ours may cost, as a multiple of the anchor; 0: shown for scale only
};

// Adds a ratio to the table; returns true, for use in a namespace-scope initialiser.
bool AddRatio(Ratio ratio);
// Every ratio added so far, in the order added.
const std::vector<Ratio>& Ratios();

}  // namespace bench
