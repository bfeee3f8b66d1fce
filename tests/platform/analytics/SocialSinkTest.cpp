/*
 * Checks the social sink, which writes an event to the file during the call instead of keeping it
 * until a send. Initialize has to come first: an earlier call leaves only a log line. The last
 * test points this sink and the metrics sink at one file and expects their records in the order
 * they were written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnalyticsTesting.h"
#include "platform/analytics/MetricsSink.h"
#include "platform/analytics/SocialSink.h"
#include "support/TestApp.h"

namespace {

using analytics_testing::ReadRecords;

TEST(SocialSink, InitializeCallsBothCallbacksAtOnce) {
  testing_support::TestApp t;
  engine::SocialSink& sink = t.App().Service<engine::SocialSink>();
  std::vector<std::string> calls;
  EXPECT_FALSE(sink.IsInitialized());
  // The first callback asks the sink for its state, so the sink must count itself as initialized
  // before it calls back.
  sink.Initialize([&] { calls.push_back(sink.IsInitialized() ? "initialized" : "too early"); },
                  [&](bool shown) { calls.push_back(shown ? "shown" : "hidden"); });
  // No frame runs in between, so both callbacks have to be called inside Initialize, in this
  // order.
  EXPECT_EQ(calls, (std::vector<std::string>{"initialized", "shown"}));
  EXPECT_TRUE(sink.IsInitialized());
  sink.Initialize(nullptr, nullptr);  // empty callbacks are allowed
}

TEST(SocialSink, CallsAreWrittenAtOnceOnlyAfterInitialize) {
  engine::TempDirectory dir;
  const auto file = dir.Path() / "analytics.jsonl";
  testing_support::TestApp t;
  engine::SocialSink& sink = t.App().Service<engine::SocialSink>();
  sink.SetOutputFile(file);
  sink.ActivateApp();  // not started yet: only a log line
  sink.Initialize(nullptr, nullptr);
  sink.ActivateApp();
  sink.LogAppEvent("fb_mobile_level_achieved");
  std::vector<std::string> events;
  for (const auto& record : ReadRecords(file)) {
    EXPECT_EQ(record["sink"], "social");
    events.push_back(record["event"]);
  }
  // Initialize leaves a record of its own. ActivateApp appears once, so the early call is dropped
  // and not kept for later.
  EXPECT_EQ(events, (std::vector<std::string>{"Initialize", "ActivateApp", "fb_mobile_level_achieved"}));
  const auto& log = t.App().Log().Captured();
  EXPECT_NE(
      std::find(log.begin(), log.end(), "Analytics: social event 'ActivateApp' before Initialize is not reported"),
      log.end());
}

TEST(SocialSink, SharesTheFileWithTheMetricsSinkInCallOrder) {
  engine::TempDirectory dir;
  const auto file = dir.Path() / "analytics.jsonl";
  testing_support::TestApp t;
  auto& social = t.App().Service<engine::SocialSink>();
  auto& metrics = t.App().Service<engine::MetricsSink>();
  // Both sinks hold the same path open, so each write must go to the end of the file. With a
  // position of its own, one sink would overwrite the other's lines.
  social.SetOutputFile(file);
  metrics.SetOutputFile(file);
  social.Initialize(nullptr, nullptr);
  metrics.Report("game_start");
  // A metrics event takes its place in the file when it is sent, not when it is reported.
  metrics.SendNow();
  social.LogAppEvent("level_up");
  const auto records = ReadRecords(file);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["event"], "Initialize");
  EXPECT_EQ(records[1]["event"], "game_start");
  EXPECT_EQ(records[2]["event"], "level_up");
}

}  // namespace
