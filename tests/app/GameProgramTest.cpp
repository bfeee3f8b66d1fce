/*
 * Starts whole game applications on temporary data directories and judges them by what they leave
 * outside: log files, exit codes, error text and the coin balance. Options built by OptionsFor go
 * to MakeGameApplication, and RunWithExitCodes turns what it throws into an exit code. A running
 * game holds its data directory, so a test that reuses one must let the earlier game end first.
 */
#include "app/common/GameProgram.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>

#include "app/common/CommandLine.h"
#include "app/common/ExitCodes.h"
#include "data/CoinSystem.h"
#include "platform/DataDirectory.h"
#include "platform/TempDirectory.h"
#include "platform/content/ContentError.h"
#include "platform/store/StoreError.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace fs = std::filesystem;

zurlings::CommandLine OptionsFor(const fs::path& dataDir) {
  zurlings::CommandLine options;
  options.dataDir = dataDir;
  return options;
}

std::string FirstLineOf(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

TEST(GameProgram, EachRunsLogStartsWithVersionTimeAndSeedAndKeepsTheRunBefore) {
  engine::TempDirectory dataDir;
  zurlings::CommandLine options = OptionsFor(dataDir.Path());
  // Each pass destroys its app before the next one starts, so the second run finds the directory
  // free. Seed 8 runs last and owns the current log, while seed 7 moves to the ".1" file.
  for (const uint64_t seed : {7U, 8U}) {
    options.seed = seed;
    auto app = zurlings::MakeGameApplication(options);
    app->Log().Write("seed " + std::to_string(seed) + " ran");
  }
  const fs::path log = dataDir.Path() / engine::kLogFileName;
  const std::string first = FirstLineOf(log);
  EXPECT_TRUE(std::regex_match(
      first, std::regex(R"(Zurlings [0-9.]+ run started \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ, seed 8)")))
      << first;
  EXPECT_THAT(FirstLineOf(log.string() + ".1"), HasSubstr(", seed 7"));
  EXPECT_THAT(engine::ReadFileBytes(log), ::testing::Not(HasSubstr("seed 7 ran")));
}

TEST(GameProgram, AssetFolderThatDoesNotExistIsAUsageErrorAndMakesNoDataDirectory) {
  engine::TempDirectory scratch;
  zurlings::CommandLine options = OptionsFor(scratch.Path() / "data");
  // Neither path exists yet, so a "data" folder found afterwards could only come from start-up
  // having made it before it looked at the assets.
  options.assetDir = scratch.Path() / "no-such-assets";
  EXPECT_EQ(zurlings::RunWithExitCodes("zurlings", [&] {
              zurlings::MakeGameApplication(options);
              return 0;
            }),
            zurlings::ToInt(zurlings::ExitCode::kUsage));
  EXPECT_FALSE(fs::exists(scratch.Path() / "data"));
}

TEST(GameProgram, BrokenLevelTemplateStopsTheGameAtStartUpNotWhenPlayReachesIt) {
  engine::TempDirectory scratch;
  const fs::path assets = scratch.Path() / "assets";
  fs::copy(ZURLINGS_ASSET_DIR, assets, fs::copy_options::recursive);
  // The text is well-formed JSON, so the error must come from the unknown field and name it, not
  // from a parse failure. Only this copy of the assets is changed.
  std::ofstream(assets / "levels" / "Gameplay 13 Variant.json") << R"({"root": {"name": "L", "colour": 1}})";
  zurlings::CommandLine options = OptionsFor(scratch.Path() / "data");
  options.assetDir = assets;
  try {
    zurlings::MakeGameApplication(options);
    FAIL() << "the game started with a broken level template";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.File(), "levels/Gameplay 13 Variant");
    EXPECT_EQ(e.Field(), "colour");
  }
}

TEST(GameProgram, EachKindOfFailureHasItsOwnExitCodeListedInTheHelp) {
  const auto codeOf = [](auto thrower) {
    ::testing::internal::CaptureStderr();
    // The lambda returns 0 only if thrower comes back without throwing, so a swallowed exception
    // would show up as code 0.
    const int code = zurlings::RunWithExitCodes("zurlings", [&]() -> int { thrower(); return 0; });
    ::testing::internal::GetCapturedStderr();
    return code;
  };
  EXPECT_EQ(codeOf([] { throw std::runtime_error("bug"); }), 1);
  EXPECT_EQ(codeOf([] { throw zurlings::UsageError("bad option"); }), 2);
  EXPECT_EQ(codeOf([] { throw engine::ContentError("scenes/Game", "", "", "broken"); }), 3);
  EXPECT_EQ(codeOf([] { throw engine::StoreError("progress.db", "unwritable"); }), 4);
  EXPECT_EQ(codeOf([] { throw engine::DataDirectoryInUse("data", "in use"); }), 6);
  const std::string help = zurlings::UsageText();
  // The spaces on both sides keep a digit inside another number or word from counting as a listed
  // code.
  for (const char* line : {"  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  5  ", "  6  "}) EXPECT_THAT(help, HasSubstr(line));
}

// Counts the coins up by count, one stored change at a time, as purchases and rewards do.
void CountCoinsUp(int count) {
  zurlings::CoinSystem& wallet = zurlings::CoinSystem::Instance();
  // The balance is read again before each write. Two games interleaving here could both read 10
  // and both store 11, losing a coin, which is what the exclusive data directory prevents.
  for (int i = 0; i < count; ++i) wallet.SetCoins(wallet.Coins() + 1);
}

TEST(GameProgram, SecondGameOnTheSameDataDirectoryIsRefusedAndNoCoinsAreLost) {
  engine::TempDirectory dataDir;
  // The first game reports on ready that it is running, then blocks on go until the parent lets it
  // count.
  int ready[2];
  int go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    auto app = zurlings::MakeGameApplication(OptionsFor(dataDir.Path()));
    [[maybe_unused]] const ssize_t written = write(ready[1], "x", 1);
    char token = 0;
    [[maybe_unused]] const ssize_t got = read(go[0], &token, 1);
    CountCoinsUp(5000);
    // Ends the child here, without destructors or the test runner's own exit work; otherwise it
    // would carry on with the parent's half of the test.
    std::_Exit(0);
  }
  // The parent keeps only its own ends, so a first game that dies early reads as an
  // end of the pipe instead of a wait without end.
  close(ready[1]);
  close(go[0]);
  char token = 0;
  ASSERT_EQ(read(ready[0], &token, 1), 1) << "the first game died before it was ready";

  ::testing::internal::CaptureStderr();
  // The first game is still blocked on go, so it surely holds the directory during this attempt.
  const int code = zurlings::RunWithExitCodes("zurlings", [&] {
    auto app = zurlings::MakeGameApplication(OptionsFor(dataDir.Path()));
    CountCoinsUp(5000);
    return 0;
  });
  const std::string refusal = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, zurlings::ToInt(zurlings::ExitCode::kDataDirectoryInUse));
  EXPECT_THAT(refusal, HasSubstr("another game is already running"));
  EXPECT_THAT(refusal, HasSubstr(dataDir.Path().string()));

  ASSERT_EQ(write(go[1], "x", 1), 1);
  int status = 0;
  // Waiting for the child's end, not just for its coins, ensures that the directory is free for
  // the next start.
  ASSERT_EQ(waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Once the first game is closed the second one starts and counts on from its balance.
  auto app = zurlings::MakeGameApplication(OptionsFor(dataDir.Path()));
  CountCoinsUp(5000);
  // 5000 from the child and 5000 from the last game make 10000; the refused game adds nothing.
  EXPECT_EQ(zurlings::CoinSystem::Instance().Coins(), zurlings::CoinSystem::kStartingCoins + 10000);
}

}  // namespace
