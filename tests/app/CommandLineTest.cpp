/*
 * Parses argument lists and checks both the fields read and the error text. A parse does not throw
 * here: a refused list comes back as a CommandLine whose error is not empty, so the tests look at
 * error before they trust the other fields. Besides single values, they cover which options may
 * stand together.
 */
#include "app/common/CommandLine.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using zurlings::ParseCommandLine;

TEST(CommandLineTest, LogLevelIsReadAndAWrongOneIsRefused) {
  EXPECT_EQ(ParseCommandLine({"--log-level", "debug"}).logLevel, engine::LogLevel::Debug);
  EXPECT_EQ(zurlings::ChosenLogLevel(ParseCommandLine({"--log-level", "info"})), engine::LogLevel::Info);
  EXPECT_EQ(ParseCommandLine({"--log-level", "loud"}).error, "--log-level takes debug or info");
  EXPECT_EQ(ParseCommandLine({"--log-level"}).error, "--log-level needs a value");
}

TEST(CommandLineTest, ScreenshotAndWindowSizeAreReadAndImpossibleOnesRefused) {
  const zurlings::CommandLine shot = ParseCommandLine({"--screenshot", "board.png", "--window-size", "720x1280"});
  EXPECT_EQ(shot.error, "");
  EXPECT_EQ(shot.screenshot, std::filesystem::path("board.png"));
  EXPECT_EQ(shot.windowWidth, 720);
  EXPECT_EQ(shot.windowHeight, 1280);
  const zurlings::CommandLine plain = ParseCommandLine({});
  EXPECT_FALSE(plain.screenshot);
  EXPECT_EQ(plain.windowWidth, 540);
  EXPECT_EQ(plain.windowHeight, 960);

  // Either number missing, no separator, a zero width, a height far too large, a third number and
  // no number at all.
  for (const char* size : {"720", "x1280", "720x", "0x960", "540x99999", "540x960x2", "wide"})
    EXPECT_NE(ParseCommandLine({"--window-size", size}).error, "") << size;
  EXPECT_NE(ParseCommandLine({"--headless", "--screenshot", "a.png"}).error, "") << "nothing to draw with";
  EXPECT_EQ(ParseCommandLine({"--screenshot"}).error, "--screenshot needs a value");
}

// A replay or the autoplay runs headless by itself, but can also draw its last frame.
TEST(CommandLineTest, ReplayAndAutoplayGoWithAScreenshot) {
  // The screenshot option comes last in one list and first in the other, so its effect on headless
  // must not depend on the order of arguments.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--replay", "r.txt", "--screenshot", "a.png"},
                                               std::vector<std::string>{"--screenshot", "a.png", "--autoplay", "2"}}) {
    const zurlings::CommandLine shot = ParseCommandLine(args);
    EXPECT_EQ(shot.error, "") << args[0];
    EXPECT_FALSE(shot.headless) << args[0];
  }
  EXPECT_TRUE(ParseCommandLine({"--replay", "r.txt"}).headless);
}

TEST(CommandLineTest, DuelTapsAreReadAndImpossibleRatesRefused) {
  EXPECT_EQ(ParseCommandLine({}).duelTapsPerSecond, zurlings::BossDuelTapping::kDefaultTapsPerSecond);
  const zurlings::CommandLine slow = ParseCommandLine({"--autoplay", "1", "--duel-taps", "1.2"});
  EXPECT_EQ(slow.error, "");
  // Compared as a float, since 1.2 has no exact binary form.
  EXPECT_FLOAT_EQ(slow.duelTapsPerSecond, 1.2f);
  // 0.05 and 31 lie outside the two limits. nan compares false with both of them, so a check that
  // only asks whether the rate is too low or too high would let it through; 2x has a valid number
  // followed by a leftover letter.
  for (const char* rate : {"0", "-3", "0.05", "31", "fast", "nan", "2x"})
    EXPECT_EQ(ParseCommandLine({"--duel-taps", rate}).error, "--duel-taps takes taps a second, 0.1 to 30") << rate;
  EXPECT_EQ(ParseCommandLine({"--duel-taps"}).error, "--duel-taps needs a value");
}

TEST(CommandLineTest, BalanceReportNeedsLevelsAndStandsAlone) {
  const zurlings::CommandLine report = ParseCommandLine({"--autoplay", "15", "--runs", "8", "--report", "r.html"});
  EXPECT_EQ(report.error, "");
  EXPECT_EQ(report.report, std::filesystem::path("r.html"));
  EXPECT_EQ(report.runs, 8);
  EXPECT_EQ(ParseCommandLine({"--autoplay", "2", "--report", "r.html"}).runs, 8) << "eight campaigns unless told";
  EXPECT_EQ(ParseCommandLine({"--level-figures", "f.jsonl"}).levelFigures, std::filesystem::path("f.jsonl"));

  // Refused in turn: a report without a number of levels, zero runs, runs that are not a number,
  // and a report together with an option that writes the figures or the input of a single run.
  for (const std::vector<std::string>& refused : std::vector<std::vector<std::string>>{
           {"--report", "r.html"},
           {"--autoplay", "2", "--report", "r.html", "--runs", "0"},
           {"--autoplay", "2", "--report", "r.html", "--runs", "many"},
           {"--autoplay", "2", "--report", "r.html", "--level-figures", "f.jsonl"},
           {"--autoplay", "2", "--report", "r.html", "--record", "in.jsonl"}}) {
    // Joins the arguments so that a failure shows which list was wrongly accepted.
    std::string line;
    for (const std::string& a : refused) line += a + " ";
    EXPECT_NE(ParseCommandLine(refused).error, "") << line;
  }
}

}  // namespace
