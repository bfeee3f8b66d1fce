#include "app/common/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using zurlings::ParseCommandLine;

TEST(CommandLineTest, LogLevelIsReadAndAWrongOneIsRefused) {
  EXPECT_EQ(ParseCommandLine({"--log-level", "debug"}).logLevel, engine::LogLevel::Debug);
  EXPECT_EQ(zurlings::ChosenLogLevel(ParseCommandLine({"--log-level", "info"})), engine::LogLevel::Info);
  EXPECT_EQ(ParseCommandLine({"--log-level", "loud"}).error, "--log-level takes debug or info");
  EXPECT_EQ(ParseCommandLine({"--log-level"}).error, "--log-level needs a value");
}

}  // namespace
