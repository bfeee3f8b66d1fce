/*
 * Checks that reported events wait in the metrics sink until they are sent, and then become one
 * JSON line each in the output file, in the captured lines or in both. Some tests take the sink
 * from an application, which supplies the game time and sends what still waits when it closes;
 * others use a sink on its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "AnalyticsTesting.h"
#include "platform/analytics/MetricsSink.h"
#include "support/TestApp.h"

namespace {

using analytics_testing::ReadRecords;

TEST(MetricsSink, EventsWaitUntilSentAndThenGoToTheFileAsJsonLines) {
  engine::TempDirectory dir;
  const auto file = dir.Path() / "analytics.jsonl";
  testing_support::TestApp t;
  // One frame of 1.5 s moves the clock, which is where the 1.5 in the record's "time" comes from.
  t.App().Frame(1.5f);
  engine::MetricsSink& sink = t.App().Service<engine::MetricsSink>();
  sink.SetOutputFile(file);
  sink.Report("level_start", {{"level_number", 3}, {"level_name", "gameplay 3"}, {"ratio", 0.1f}, {"is_boss", false}});
  sink.Report("level_finish");
  EXPECT_EQ(sink.PendingCount(), 2u);
  // ReadRecords gives an empty list for a missing file as well as for an empty one, so either
  // passes here.
  EXPECT_TRUE(ReadRecords(file).empty());
  sink.SendNow();
  EXPECT_EQ(sink.PendingCount(), 0u);
  const auto records = ReadRecords(file);
  ASSERT_EQ(records.size(), 2u);
  // The ratio is reported as the float 0.1f but compared with the double 0.1. Simply widening the
  // float would give about 0.100000001 and fail.
  EXPECT_EQ(records[0], nlohmann::json::parse(R"({"sink": "metrics", "event": "level_start", "time": 1.5,
      "params": {"level_number": 3, "level_name": "gameplay 3", "ratio": 0.1, "is_boss": false}})"));
  EXPECT_EQ(records[1]["event"], "level_finish");
  EXPECT_EQ(records[1]["params"], nlohmann::json::object());
}

TEST(MetricsSink, CaptureKeepsTheSentLinesAsWritten) {
  engine::TempDirectory dir;
  const auto file = dir.Path() / "analytics.jsonl";
  engine::MetricsSink sink;
  sink.SetOutputFile(file);
  sink.StartCapture();
  sink.Report("a", {{"n", 1}});
  sink.Report("", {{"n", 2}});  // no name: not reported
  sink.Report("b", {{"text", std::string("caf\xC3\xA9 \"quoted\"\n")}});
  sink.SendNow();
  ASSERT_EQ(sink.Captured().size(), 2u);
  // The text of event "b" contains a line break. It has to be escaped inside the JSON, or one
  // record would take two lines of the file.
  EXPECT_EQ(engine::ReadFileBytes(file), sink.Captured()[0] + "\n" + sink.Captured()[1] + "\n");
  EXPECT_EQ(nlohmann::json::parse(sink.Captured()[1])["params"]["text"], "caf\xC3\xA9 \"quoted\"\n");
}

TEST(MetricsSink, TextThatIsNotUtf8IsWrittenWithoutFailing) {
  engine::MetricsSink sink;
  sink.StartCapture();
  // The bytes FF and FE never occur in valid UTF-8, and nlohmann's dump throws on such text by
  // default, so the sink has to handle it itself.
  sink.Report("bad", {{"text", std::string("\xFF\xFE")}});
  sink.SendNow();
  ASSERT_EQ(sink.Captured().size(), 1u);
  EXPECT_TRUE(nlohmann::json::accept(sink.Captured()[0]));
}

TEST(MetricsSink, WaitingEventsAreSentWhenTheApplicationCloses) {
  engine::TempDirectory dir;
  const auto file = dir.Path() / "analytics.jsonl";
  {
    // The inner block destroys the application before the file is read; no SendNow is called.
    testing_support::TestApp t;
    t.App().Service<engine::MetricsSink>().SetOutputFile(file);
    t.App().Service<engine::MetricsSink>().Report("app_quit");
  }
  const auto records = ReadRecords(file);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["event"], "app_quit");
}

TEST(MetricsSink, UnopenableFileIsAnErrorNamingIt) {
  engine::MetricsSink sink;
  try {
    sink.SetOutputFile("/nonexistent-folder/analytics.jsonl");
    FAIL() << "expected an error";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/analytics.jsonl"), std::string::npos);
  }
}

}  // namespace
