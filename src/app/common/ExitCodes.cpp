/*
 * Runs a program's body and maps each kind of exception it throws to one stderr line and a fixed
 * exit code; the help text lists the same codes.
 */
#include "app/common/ExitCodes.h"

#include <cstdio>
#include <exception>

#include "app/common/InputRecording.h"
#include "platform/content/ContentError.h"
#include "platform/store/StoreError.h"

namespace zurlings {

// Written by hand, not built from ExitCode: a code added or changed there must be edited here too.
std::string ExitCodeHelp() {
  return "Exit codes:\n"
         "  0  finished normally\n"
         "  1  a fault of the program itself\n"
         "  2  the command line cannot be followed\n"
         "  3  broken content under the assets folder\n"
         "  4  the progress store or data directory cannot be used\n"
         "  5  a window was asked for, but there is no display or OpenGL 3.3\n"
         "  6  another game already runs with the same data directory\n"
         "  7  the --replay recording cannot be used (unreadable, malformed, of another\n"
         "     version or cut short)\n"
         "  8  an autoplayed level found no result within its game-time limit\n";
}

int RunWithExitCodes(const char* program, const std::function<int()>& body) {
  // kind ends in its own separator or is empty: a UsageError "no such folder: x" under program
  // "zurlings" prints "zurlings: no such folder: x" and gives 2.
  const auto fail = [program](ExitCode code, const char* kind, const std::exception& e) {
    std::fprintf(stderr, "%s: %s%s\n", program, kind, e.what());
    return ToInt(code);
  };
  try {
    // Codes 5 and 8 have no handler below, so they can only come from body's return value.
    return body();
  } catch (const UsageError& e) {
    return fail(ExitCode::kUsage, "", e);
  } catch (const ReplayError& e) {
    return fail(ExitCode::kBrokenReplay, "", e);
  } catch (const engine::ContentError& e) {
    return fail(ExitCode::kBrokenContent, "broken content: ", e);
  } catch (const engine::DataDirectoryInUse& e) {
    return fail(ExitCode::kDataDirectoryInUse, "", e);
  } catch (const engine::StoreError& e) {
    return fail(ExitCode::kStoreUnusable, "progress store: ", e);
  } catch (const std::exception& e) {
    // Must stay last: handlers are tried in order, and this one would also take a UsageError.
    return fail(ExitCode::kInternalFault, "", e);
  }
}

}  // namespace zurlings
