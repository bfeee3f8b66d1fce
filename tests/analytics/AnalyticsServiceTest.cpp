/*
 * Checks which events the analytics calls send, and with which parameters. Both sinks capture
 * instead of sending; a test loads the game, calls the static AnalyticsService methods, then reads
 * the captured JSON lines back through MetricsEvents or SocialEvents. Captures build up over a
 * test, so the expected counts include whatever was sent earlier under the same name, start-up
 * included. Some tests also check the log text or the session counter in the store.
 */
#include "analytics/AnalyticsService.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/StoredKeys.h"
#include "platform/analytics/MetricsSink.h"
#include "platform/analytics/SocialSink.h"
#include "support/GameSceneTest.h"

namespace {

using zurlings::AnalyticsService;

// The game's scene with both analytics services capturing what they are sent.
class AnalyticsServiceTest : public testing_support::GameSceneTest {
 protected:
  // Capturing starts in the constructor, before a test body can call LoadGame, so the start-up
  // events are caught too.
  AnalyticsServiceTest() {
    App().Service<engine::MetricsSink>().StartCapture();
    App().Service<engine::SocialSink>().StartCapture();
  }

  // Returns just the params objects of the events with this name, in the order they were captured.
  // A line that is not valid JSON throws and fails the test.
  std::vector<nlohmann::json> MetricsEvents(const std::string& name) {
    std::vector<nlohmann::json> events;
    for (const std::string& line : App().Service<engine::MetricsSink>().Captured()) {
      nlohmann::json record = nlohmann::json::parse(line);
      if (record["event"] == name) events.push_back(record["params"]);
    }
    return events;
  }
  std::vector<std::string> SocialEvents() {
    std::vector<std::string> events;
    for (const std::string& line : App().Service<engine::SocialSink>().Captured())
      events.push_back(nlohmann::json::parse(line)["event"].get<std::string>());
    return events;
  }
};

TEST_F(AnalyticsServiceTest, StartUpReportsItsStepsInOrderAllAsAFirstStart) {
  LoadGame();
  std::vector<std::string> steps;
  for (const nlohmann::json& params : MetricsEvents("technical")) {
    steps.push_back(params["step_name"].get<std::string>());
    EXPECT_TRUE(params["first_start"].get<bool>()) << "no part of the game writes FirstTime";
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"fb_initializing", "fb_initialized", "appsflyer_loading"}));
  EXPECT_EQ(SocialEvents(), (std::vector<std::string>{"Initialize", "ActivateApp", "game_start"}));
  // The fallback of -1 tells a stored 0 apart from a key that was never written.
  EXPECT_EQ(Store().GetInt(zurlings::StoredKeys::kSessionCount, -1), 0);
}

TEST_F(AnalyticsServiceTest, AReloadedSceneOnlyTellsTheSocialServiceTheAppIsBack) {
  LoadGame();
  App().LoadScene(0);
  Frame();
  EXPECT_EQ(SocialEvents().back(), "ActivateApp");
  // Three technical steps from the first load plus one from the reload.
  EXPECT_EQ(MetricsEvents("technical").size(), 4U) << "only appsflyer_loading again";
}

// The level start raises the counter from 0 to 1 and reports the new value; the finish reports the
// same 1. The level name is passed as "Gameplay 0" and arrives in lower case.
TEST_F(AnalyticsServiceTest, FreshInstallFirstLevelStartAndFinishBothCountOne) {
  LoadGame();
  StartBattle();
  const auto starts = MetricsEvents("level_start");
  // Asserted rather than expected, so the test stops here instead of indexing an empty vector.
  ASSERT_EQ(starts.size(), 1U);
  EXPECT_EQ(starts[0]["level_count"], 1);
  EXPECT_EQ(starts[0]["level_number"], 0);
  EXPECT_EQ(starts[0]["level_name"], "gameplay 0");
  EXPECT_EQ(starts[0]["level_random"], false);

  AnalyticsService::LevelFinish(0, "Gameplay 0", false, "normal", true, 12.9f);
  const auto finishes = MetricsEvents("level_finish");
  ASSERT_EQ(finishes.size(), 1U);
  EXPECT_EQ(finishes[0]["level_count"], 1) << "a finish does not count";
  EXPECT_EQ(finishes[0]["time"], 12) << "12.9 s truncated";
  EXPECT_EQ(finishes[0]["result"], "win");
  EXPECT_TRUE(Logged("levell finish0 name gameplay 0 is Random False result True level type normal time 12"));
}

TEST_F(AnalyticsServiceTest, PlayTimeIsTruncatedTowardZero) {
  LoadGame();
  // The values tell truncation from its neighbours: 0.99 would round to 1, and -1.5 would become
  // -2 with floor, but truncation gives 0 and -1.
  const std::vector<std::pair<float, int>> cases = {{12.9f, 12}, {0.99f, 0}, {-1.5f, -1}, {60.0f, 60}};
  for (const auto& [time, seconds] : cases) AnalyticsService::LevelFinish(1, "x", false, "t", false, time);
  const auto finishes = MetricsEvents("level_finish");
  ASSERT_EQ(finishes.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(finishes[i]["time"], cases[i].second) << cases[i].first;
    EXPECT_EQ(finishes[i]["result"], "loose");
  }
}

// A click alone sends nothing. The click and the two watches after it are three calls but leave
// two events, first "clicked", then "watched".
TEST_F(AnalyticsServiceTest, ARewardedClickIsReportedWithTheWatchThatFollowsIt) {
  LoadGame();
  AnalyticsService::VideoAdsWatched("rewarded", "Bonus", "clicked");
  EXPECT_TRUE(MetricsEvents("video_ads_watch").empty());
  AnalyticsService::VideoAdsWatched("rewarded", "Bonus", "watched");
  AnalyticsService::VideoAdsWatched("rewarded", "Bonus", "watched");
  const auto watches = MetricsEvents("video_ads_watch");
  ASSERT_EQ(watches.size(), 2U);
  EXPECT_EQ(watches[0]["result"], "clicked");
  EXPECT_EQ(watches[0]["placement"], "bonus");
  EXPECT_EQ(watches[1]["result"], "watched");
  EXPECT_EQ(watches[1]["connection"], false);
}

// Goes through the ways the banner block ends. After "started" the banner watch is dropped; after
// VideoAdsAvailable the next one gets through, making one event; a second "started" blocks again
// until LevelStart lifts it, making two.
TEST_F(AnalyticsServiceTest, BannerWatchesAreDroppedWhileAFullScreenAdvertRuns) {
  LoadGame();
  AnalyticsService::VideoAdsStarted("interstitial", "Level", "started");
  AnalyticsService::VideoAdsWatched("banner", "Bottom", "watched");
  EXPECT_TRUE(MetricsEvents("video_ads_watch").empty());
  EXPECT_TRUE(Logged("Adservice : video_ads_started interstitial level started"));

  AnalyticsService::VideoAdsAvailable("interstitial", "Level", "ready");
  AnalyticsService::VideoAdsWatched("banner", "Bottom", "watched");
  EXPECT_EQ(MetricsEvents("video_ads_watch").size(), 1U);

  AnalyticsService::VideoAdsStarted("interstitial", "Level", "started");
  AnalyticsService::LevelStart(3, "Gameplay 3", false, "normal");
  AnalyticsService::VideoAdsWatched("banner", "Bottom", "watched");
  EXPECT_EQ(MetricsEvents("video_ads_watch").size(), 2U) << "a level start ends the full-screen advert";
}

TEST_F(AnalyticsServiceTest, SkinUnlockAndRatingCarryTheirParameters) {
  LoadGame();
  AnalyticsService::SkinUnlock("Ranger", "hero", "common", "specific_achievement");
  AnalyticsService::RateUs("level_5", 4);
  const auto skins = MetricsEvents("skin_unlock");
  ASSERT_EQ(skins.size(), 1U);
  // Comparing the whole object also catches an extra or missing parameter. The skin name keeps its
  // capital, unlike the advert placement, which is sent in lower case.
  EXPECT_EQ(skins[0], (nlohmann::json{{"skin_name", "Ranger"},
                                      {"skin_type", "hero"},
                                      {"skin_rarity", "common"},
                                      {"unlock_type", "specific_achievement"}}));
  EXPECT_TRUE(Logged("Skin Unlock: skin_name Ranger skin_type hero skin_rarity common unlock_type specific_achievement"));
  // The rating has to arrive as a number; the string "4" would not compare equal.
  EXPECT_EQ(MetricsEvents("rate_us")[0], (nlohmann::json{{"show_reason", "level_5"}, {"rate_result", 4}}));
}

TEST_F(AnalyticsServiceTest, SceneReportsGoToTheSocialServiceOnly) {
  LoadGame();
  AnalyticsService::Report(std::string(AnalyticsService::GAME_OVER_SCENE));
  // The last entry is the one to look at, since start-up has already left its own social events.
  EXPECT_EQ(SocialEvents().back(), "game_over_scene");
}

TEST_F(AnalyticsServiceTest, TheLevelCounterOnlyGrowsAndStopsAtTheStoresCeiling) {
  LoadGame();
  // With the counter at the largest 32-bit value, a plain increment would overflow, so the level
  // start must leave it unchanged.
  Store().SetInt(zurlings::StoredKeys::kSessionCount, INT32_MAX);
  AnalyticsService::LevelStart(1, "Gameplay 1", false, "normal");
  EXPECT_EQ(Store().GetInt(zurlings::StoredKeys::kSessionCount), INT32_MAX);
}

}  // namespace
