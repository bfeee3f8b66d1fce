/*
 * Covers where a log line goes: to the capture list, to stderr and to a file, and which lines are
 * dropped by level. Most tests use a Logger on its own with the echo off, so that the test output
 * stays readable. The debug test needs an Application, because the free DebugLog functions write
 * to the running application's log. OpenFile appends to a file, while StartFile begins a new one
 * and keeps the earlier one beside it.
 */
#include "platform/Logger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "platform/TempDirectory.h"
#include "platform/core/Application.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(LoggerTest, CapturedLinesAreExactlyWhatWasWritten) {
  Logger log;
  log.SetEcho(false);
  log.StartCapture();
  log.Write("MainPlayerIsReady!");
  log.Write("new Stray Found!");
  // An empty line is kept as an entry of its own and not skipped.
  log.Write("");
  EXPECT_THAT(log.Captured(), ElementsAre("MainPlayerIsReady!", "new Stray Found!", ""));
}

TEST(LoggerTest, LinesBeforeCaptureStartsAreNotKept) {
  Logger log;
  log.SetEcho(false);
  log.Write("early");
  EXPECT_THAT(log.Captured(), IsEmpty());
  log.StartCapture();
  log.Write("late");
  EXPECT_THAT(log.Captured(), ElementsAre("late"));
}

TEST(LoggerTest, ClearingForgetsTheLinesAndCaptureGoesOn) {
  Logger log;
  log.SetEcho(false);
  log.StartCapture();
  log.Write("first");
  // Only the list is emptied; capturing stays on, so the next line is kept without another
  // StartCapture.
  log.ClearCaptured();
  EXPECT_THAT(log.Captured(), IsEmpty());
  log.Write("second");
  EXPECT_THAT(log.Captured(), ElementsAre("second"));
}

TEST(LoggerTest, EchoCopiesEachLineToStderrUnlessSwitchedOff) {
  struct Case {
    bool echo;
    const char* expected;
  };
  // The same two lines are written with the echo on and off. Each one ends in a newline on stderr,
  // while the captured lines in the tests above have none.
  for (const Case& c : {Case{true, "MainPlayerIsReady!\nnew Stray Found!\n"}, Case{false, ""}}) {
    Logger log;
    log.SetEcho(c.echo);
    ::testing::internal::CaptureStderr();
    log.Write("MainPlayerIsReady!");
    log.Write("new Stray Found!");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected) << "echo " << c.echo;
  }
}

TEST(LoggerTest, LogFileHoldsEachLineAsSoonAsItIsWritten) {
  TempDirectory directory;
  const auto file = directory.Path() / "zurlings.log";
  Logger log;
  log.SetEcho(false);
  log.OpenFile(file);
  log.Write("MainPlayerIsReady!");
  // Read while the logger still has the file open, so the line must reach the file during Write
  // and not wait for the logger to close. That way the last lines survive a crash.
  EXPECT_EQ(ReadFileBytes(file), "MainPlayerIsReady!\n");
  log.Write("new Stray Found!");
  EXPECT_EQ(ReadFileBytes(file), "MainPlayerIsReady!\nnew Stray Found!\n");
}

TEST(LoggerTest, LogFileIsAppendedToNotReplaced) {
  TempDirectory directory;
  const auto file = directory.Path() / "zurlings.log";
  WriteFileBytes(file, "from the last run\n");
  Logger log;
  log.SetEcho(false);
  log.OpenFile(file);
  log.Write("from this run");
  EXPECT_EQ(ReadFileBytes(file), "from the last run\nfrom this run\n");
}

TEST(LoggerTest, UnopenableLogFileThrowsNamingItAndKeepsThePreviousFile) {
  TempDirectory directory;
  const auto good = directory.Path() / "zurlings.log";
  // A plain file stands where a directory would have to be, so no log file can be opened beneath
  // it.
  WriteFileBytes(directory.Path() / "blocker", "a file, not a directory");
  const auto bad = directory.Path() / "blocker" / "zurlings.log";
  Logger log;
  log.SetEcho(false);
  log.OpenFile(good);
  try {
    log.OpenFile(bad);
    FAIL() << "OpenFile did not throw";
  } catch (const std::system_error& error) {
    EXPECT_THAT(error.what(), HasSubstr(bad.string()));
  }
  // The failed OpenFile must not have closed or swapped the file in use, so this line still lands
  // in the good one.
  log.Write("still here");
  EXPECT_EQ(ReadFileBytes(good), "still here\n");
}

TEST(LoggerTest, EachRunStartsAFreshFileAndKeepsOnlyThePreviousRunBesideIt) {
  TempDirectory directory;
  const auto file = directory.Path() / "zurlings.log";
  for (const char* run : {"run 1", "run 2", "run 3"}) {
    // A new Logger on each pass stands for a new run; the one before is destroyed and has closed
    // its file by then.
    Logger log;
    log.SetEcho(false);
    // The bound of 1,048,576 bytes is far beyond one short line, so the only moves here come from
    // starting a run. Run 2 moves "run 1" aside, and run 3 replaces that with "run 2".
    log.StartFile(file, 1 << 20);
    log.Write(run);
  }
  EXPECT_EQ(ReadFileBytes(file), "run 3\n");
  EXPECT_EQ(ReadFileBytes(directory.Path() / "zurlings.log.1"), "run 2\n");
  // Counts the directory's entries: the current file and one previous file, with nothing left of
  // run 1.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(LoggerTest, FilePastItsBoundMovesAsideAndTheLogGoesOnInAFreshOne) {
  TempDirectory directory;
  const auto file = directory.Path() / "zurlings.log";
  const auto previous = directory.Path() / "zurlings.log.1";
  constexpr std::uintmax_t kLimit = 200;
  Logger log;
  log.SetEcho(false);
  log.StartFile(file, kLimit);
  // The thousand lines come to 8,890 bytes, many times the bound of 200, so the file moves aside
  // again and again.
  for (int i = 0; i < 1000; ++i) {
    log.Write("line " + std::to_string(i));
    // The 100 extra bytes leave room for what gets written around the bound. Checked after every
    // line, so the file can't grow large between two moves either.
    ASSERT_LE(std::filesystem::file_size(file), kLimit + 100);
  }
  EXPECT_THAT(ReadFileBytes(file), ::testing::StartsWith("(the log goes on here; earlier lines of this run are in " +
                                                         previous.string() + ")\n"));
  EXPECT_THAT(ReadFileBytes(file), ::testing::EndsWith("line 999\n"));
  // The file set aside obeys the same bound, so the two together stay small however long the run
  // is.
  EXPECT_LE(std::filesystem::file_size(previous), kLimit + 100);
}

}  // namespace
}  // namespace engine

TEST(LoggerTest, DebugLinesAreDroppedUnlessDebugIsOnAndAreThenNotEvenMade) {
  engine::Application app(engine::ApplicationConfig{.assetRoot = {}, .openStore = {}, .logFile = {}, .echoLog = false});
  app.Log().StartCapture();
  int made = 0;
  // Counts its own calls, which tells a line that was dropped after being built from one that was
  // never built.
  auto line = [&] {
    ++made;
    return std::string("traced");
  };
  engine::DebugLog("plain");
  engine::DebugLog(line);
  app.Log().Write("for the player");
  EXPECT_EQ(app.Log().Captured(), std::vector<std::string>{"for the player"});
  EXPECT_EQ(made, 0) << "a debug line that is off is never formatted";

  // From here both forms of DebugLog get through, the plain text and the callable, and the
  // callable runs exactly once.
  app.Log().SetLevel(engine::LogLevel::Debug);
  engine::DebugLog("plain");
  engine::DebugLog(line);
  EXPECT_EQ(app.Log().Captured(), (std::vector<std::string>{"for the player", "plain", "traced"}));
  EXPECT_EQ(made, 1);
}

TEST(LoggerTest, LogLevelNamesAreDebugAndInfoOnly) {
  // Starts at Info, and the first parse moves it to Debug. The wrong name that follows must then
  // leave Debug in place, so falling back to Info would be noticed.
  engine::LogLevel level = engine::LogLevel::Info;
  EXPECT_TRUE(engine::ParseLogLevel("debug", level));
  EXPECT_EQ(level, engine::LogLevel::Debug);
  EXPECT_FALSE(engine::ParseLogLevel("verbose", level));
  EXPECT_EQ(level, engine::LogLevel::Debug) << "a wrong name leaves the level alone";
  EXPECT_TRUE(engine::ParseLogLevel("info", level));
  EXPECT_EQ(level, engine::LogLevel::Info);
}
