/*
 * Plays a batch of campaigns as child processes of the game program and turns the figures they
 * leave on disk into one HTML page. RunBalanceReport fills a request from the command line and
 * hands it to WriteBalanceReport, which prepares a folder per run, starts and awaits the children,
 * and reads their files after that. The Run records carry the state between these phases: the pid
 * ties an ended child to its run, and the stored status decides whether its figures count. A
 * failed run does not stop the others, but its code is kept and the page is then not written.
 */
#include "app/common/BalanceReport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>
#include <ostream>
#include <stdexcept>

#include "app/common/BalanceFigures.h"
#include "app/common/ExitCodes.h"

// POSIX leaves this declaration to the program. Start passes it on so that the children inherit
// this process's environment.
extern char** environ;

namespace zurlings {

namespace {

// A pid of -1 marks a run that has not started or could not be started. status is the raw value
// from wait, to be read through the WIFEXITED and WEXITSTATUS macros.
struct Run {
  uint64_t seed = 0;
  std::filesystem::path directory;
  pid_t pid = -1;
  int status = 0;
};

std::filesystem::path FiguresFile(const Run& run) { return run.directory / "figures.jsonl"; }
std::filesystem::path OutputFile(const Run& run) { return run.directory / "output.txt"; }

// Starts one campaign as a child process; its arguments go straight to the program
// (no shell), its output to the run's own file.
pid_t Start(const BalanceReportRequest& request, const Run& run) {
  std::vector<std::string> args = {request.program.string(),
                                   "--headless",
                                   "--autoplay",
                                   std::to_string(request.levels),
                                   "--seed",
                                   std::to_string(run.seed),
                                   "--data-dir",
                                   (run.directory / "data").string(),
                                   "--level-figures",
                                   FiguresFile(run).string()};
  if (!request.assets.empty()) {
    args.push_back("--assets");
    args.push_back(request.assets.string());
  }
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here until the spawn;
  // another push_back could move them. The loop takes references because pointers to copies would
  // dangle.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  const std::string output = OutputFile(run).string();
  // The file actions run in the order they are added: standard output is opened first, then
  // standard error is made a copy of it, so both share one file and one write position. The other
  // way round, errors would go to this process's own output.
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  // posix_spawn returns an error number, with 0 for success, and takes argv[0] as a path without
  // searching PATH.
  const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  return failed ? -1 : pid;
}

std::vector<LevelFigures> ReadFigures(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": not written");
  std::vector<LevelFigures> figures;
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    // Blank lines are skipped but still counted, so the number in an error message matches the
    // line in the file.
    if (line.empty()) continue;
    try {
      figures.push_back(FromJsonLine(line));
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(file.string() + ":" + std::to_string(lineNumber) + ": " + e.what());
    }
  }
  return figures;
}

// A fresh private scratch folder (mkdtemp: no other program can have made it first).
std::filesystem::path MakeScratch() {
  // mkdtemp replaces the six X characters in place, so the string afterwards holds the name of the
  // folder it made.
  std::string pattern = (std::filesystem::temp_directory_path() / "zurlings-balance-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder in " + pattern);
  return pattern;
}

}  // namespace

int WriteBalanceReport(const BalanceReportRequest& request, std::ostream& log) {
  const std::filesystem::path scratch = MakeScratch();

  // A negative count becomes 0 here; converted straight to size_t it would be a huge number.
  std::vector<Run> runs(static_cast<size_t>(std::max(request.runs, 0)));
  for (size_t k = 0; k < runs.size(); ++k) {
    runs[k].seed = request.firstSeed + k;
    runs[k].directory = scratch / ("run" + std::to_string(k));
    // The folder must exist before Start, because O_CREAT makes the output file but not the
    // directory around it.
    std::filesystem::create_directories(runs[k].directory);
  }

  // At most `parallel` children at a time; the next starts when one ends.
  const size_t parallel = std::max<size_t>(request.parallel, 1);
  size_t next = 0, running = 0;
  // The exit code of the report: that of the first campaign that failed, if any.
  int failure = 0;
  while (next < runs.size() || running > 0) {
    // Fills the free places, then the wait below frees one. With 5 runs and parallel 2, runs 0 and
    // 1 start together and each child that ends lets the next one in. A run that cannot start
    // takes no place, so the loop moves straight on.
    while (next < runs.size() && running < parallel) {
      runs[next].pid = Start(request, runs[next]);
      if (runs[next].pid < 0) {
        log << "Balance report: could not start " << request.program << "\n";
        if (failure == 0) failure = ToInt(ExitCode::kUsage);
      } else {
        ++running;
      }
      ++next;
    }
    // No child is left to wait for, which happens when the last remaining starts failed.
    if (running == 0) break;
    int status = 0;
    const pid_t ended = wait(&status);
    if (ended < 0) break;
    // wait reports children in the order they end, not the order they started, hence the search by
    // pid.
    for (Run& run : runs)
      if (run.pid == ended) run.status = status;
    --running;
  }

  std::vector<LevelFigures> attempts;
  int stoppedEarly = 0;
  // Whether a line of the log names a file in the scratch folder, which then stays.
  bool namesScratch = false;
  for (const Run& run : runs) {
    if (run.pid < 0) continue;
    // A campaign whose player got stuck on a level still counts the levels it finished.
    const int stuck = ToInt(ExitCode::kAutoplayStuck);
    const bool ended =
        WIFEXITED(run.status) && (WEXITSTATUS(run.status) == 0 || WEXITSTATUS(run.status) == stuck);
    if (!ended) {
      log << "Balance report: the run with seed " << run.seed << " ended with "
          << (WIFEXITED(run.status) ? "exit code " + std::to_string(WEXITSTATUS(run.status)) : std::string("a signal"))
          << "; its output is in " << OutputFile(run) << "\n";
      namesScratch = true;
      // Runs are visited in seed order, so the code kept is that of the lowest failing seed, not
      // of the earliest to end, unless a failed start has already set it. A run killed by a signal
      // has no exit code and counts as an internal fault.
      if (failure == 0)
        failure = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : ToInt(ExitCode::kInternalFault);
      continue;
    }
    if (WEXITSTATUS(run.status) == stuck) {
      ++stoppedEarly;
      log << "Balance report: the run with seed " << run.seed << " stopped on a level without a result; its "
          << "output is in " << OutputFile(run) << "\n";
      namesScratch = true;
    }
    try {
      const std::vector<LevelFigures> figures = ReadFigures(FiguresFile(run));
      attempts.insert(attempts.end(), figures.begin(), figures.end());
    } catch (const std::runtime_error& e) {
      log << "Balance report: " << e.what() << "\n";
      namesScratch = true;
      if (failure == 0) failure = ToInt(ExitCode::kInternalFault);
    }
  }
  // The scratch folder stays while a file it holds is named in the log; else it goes.
  std::error_code ignored;
  // The error_code overload does not throw on a file system error, so a failed clean-up leaves the
  // result as it is.
  if (!namesScratch) std::filesystem::remove_all(scratch, ignored);
  if (failure != 0) return failure;

  std::ofstream page(request.output, std::ios::binary | std::ios::trunc);
  page << BalanceReportHtml(SummariseByLevel(attempts), request.runs, request.levels, stoppedEarly);
  // Closing flushes the buffer, so a late write error such as a full disk shows in the test below,
  // as does a failed open.
  page.close();
  if (!page) {
    log << "Balance report: could not write " << request.output << "\n";
    return ToInt(ExitCode::kUsage);
  }
  log << "Balance report: " << request.runs << " runs of " << request.levels << " levels written to "
      << request.output << "\n";
  return ToInt(ExitCode::kOk);
}

int RunBalanceReport(const CommandLine& options) {
  BalanceReportRequest request;
  // On Linux this link names the running executable however it was called, so the children run the
  // same program.
  request.program = std::filesystem::read_symlink("/proc/self/exe");
  request.assets = options.assetDir.value_or(std::filesystem::path());
  // options.report must be set; the caller chooses this path for --report.
  request.output = *options.report;
  request.levels = options.autoplayLevels;
  request.runs = options.runs;
  request.firstSeed = options.seed;
  // hardware_concurrency may return 0 when the number of cores is unknown.
  request.parallel = std::max(1u, std::thread::hardware_concurrency());
  return WriteBalanceReport(request, std::cout);
}

}  // namespace zurlings
