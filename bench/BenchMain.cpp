// zurlings_bench: Google Benchmark's usual run and output, then a table of the
// ratios of bench/BenchRatios.h from the same run. Times are CPU time per iteration
// (the median of the repetitions when run with --benchmark_repetitions).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "bench/BenchRatios.h"

namespace bench {

namespace {

// Being a function-local static, the list is built on first call, so AddRatio works from a
// namespace-scope initialiser in another file whichever file is initialised first.
std::vector<Ratio>& RatioList() {
  static std::vector<Ratio> ratios;
  return ratios;
}

// The console output as usual, remembering each benchmark's time.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(bool colour) : ConsoleReporter(colour ? OO_Color : OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // A failed run leaves no time here, though the console still prints it below.
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      // run_name leaves out the aggregate suffix, so a median and its repetitions share one key.
      Seconds& seconds = m_Seconds[run.run_name.str()];
      // A median replaces single repetitions and is not overwritten by them; without one, the last
      // repetition stands.
      if (median || !seconds.fromMedian) {
        // The adjusted time is in the benchmark's own unit. Dividing by the unit's multiplier
        // gives seconds (2.5 ms / 1000 = 0.0025), so benchmarks in different units can be
        // compared.
        seconds.value = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        seconds.fromMedian = median;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    bool header = false;
    for (const Ratio& ratio : Ratios()) {
      const auto ours = m_Seconds.find(ratio.ours);
      const auto anchor = m_Seconds.find(ratio.anchor);
      // A filter may have left out either benchmark, and a zero anchor cannot be divided by; such
      // rows are skipped.
      if (ours == m_Seconds.end() || anchor == m_Seconds.end() || anchor->second.value <= 0.0) continue;
      if (!header) {
        std::printf("\n%-72s %12s %12s %8s  %s\n", "Ratio (same run, CPU time)", "ours", "anchor", "ratio", "limit");
        header = true;
      }
      const double value = ours->second.value / anchor->second.value;
      std::string limit = "(for scale)";
      // With ours at 3 ms, the anchor at 2 ms and a limit of 1.4, the row ends in "<= 1.4x OVER".
      // The verdict is only printed; main still returns 0.
      if (ratio.limit > 0.0) {
        char text[32];
        std::snprintf(text, sizeof text, "<= %.1fx %s", ratio.limit, value <= ratio.limit ? "ok" : "OVER");
        limit = text;
      }
      std::printf("%-72s %12s %12s %7.2fx  %s\n", ratio.what.c_str(), Format(ours->second.value).c_str(),
                  Format(anchor->second.value).c_str(), value, limit.c_str());
    }
  }

 private:
  struct Seconds {
    double value = 0.0;
    bool fromMedian = false;
  };

  static std::string Format(double seconds) {
    char text[32];
    if (seconds >= 1e-3) {
      std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
    } else if (seconds >= 1e-6) {
      std::snprintf(text, sizeof text, "%.3g us", seconds * 1e6);
    } else {
      std::snprintf(text, sizeof text, "%.3g ns", seconds * 1e9);
    }
    return text;
  }

  std::map<std::string, Seconds> m_Seconds;
};

}  // namespace

bool AddRatio(Ratio ratio) {
  RatioList().push_back(std::move(ratio));
  return true;
}

const std::vector<Ratio>& Ratios() { return RatioList(); }

}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter(isatty(fileno(stdout)) != 0);
  // The run fills the reporter's times through ReportRuns, so PrintRatios has to come after it.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
