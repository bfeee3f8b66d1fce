#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace zurlings {

// The programs' exit codes: one per kind of failure, the same in every program,
// listed in --help and the README.
enum class ExitCode : int {
  kOk = 0,
  kInternalFault = 1,      // a fault of the program itself (please report it)
  kUsage = 2,              // the command line cannot be followed (unknown option, missing folder)
  kBrokenContent = 3,      // authored content under the assets folder is broken
  kStoreUnusable = 4,      // the progress store or data directory cannot be used
  kNoWindow = 5,           // a window was asked for (--screenshot) but no display or OpenGL 3.3
  kDataDirectoryInUse = 6, // another game already runs with the same data directory
  kBrokenReplay = 7,       // the --replay recording is unreadable, malformed, of another version or cut short
  kAutoplayStuck = 8,      // an autoplayed level found no result within its game-time limit
};

// A command line that names something impossible (a folder that does not exist).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The exit codes as lines for --help.
std::string ExitCodeHelp();

// Runs body and turns what it throws into one clear line on stderr, prefixed by
// program ("zurlings: broken content: ..."), and the matching exit code; the
// code body returns otherwise.
int RunWithExitCodes(const char* program, const std::function<int()>& body);

constexpr int ToInt(ExitCode code) { return static_cast<int>(code); }

}  // namespace zurlings
