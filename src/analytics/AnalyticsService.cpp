/*
 * Turns calls from the game into named events for two sinks, which are fetched from the current
 * application at each use. Metrics events pass through ReportToMetrics, advert ones by way of
 * ReportVideoAd; social events go through ReportToSocial or, during start-up, straight to the
 * sink. What must outlast a call sits in RunState or in the key-value store, so the static methods
 * need a current application but no component. Advert calls depend on their order: a rewarded
 * click is held back for a later watch, and a started advert silences banner watches for a while.
 */
#include "analytics/AnalyticsService.h"

#include <algorithm>
#include <cctype>

#include "data/StoredKeys.h"
#include "platform/analytics/MetricsSink.h"
#include "platform/analytics/SocialSink.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"

namespace zurlings {

namespace {
std::string Lower(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values other
  // than EOF, and a plain char may be negative for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
// Booleans print as the reports have always shown them.
const char* Truth(bool value) { return value ? "True" : "False"; }

constexpr std::string_view kRewarded = "rewarded";
}  // namespace

AnalyticsService::RunState& AnalyticsService::State() {
  return engine::Application::Current().Service<RunState>();
}

void AnalyticsService::Describe(engine::Fields<AnalyticsService>& f) { f.Add("Session", &AnalyticsService::Session); }

void AnalyticsService::Awake() {
  auto& social = engine::Application::Current().Service<engine::SocialSink>();
  // With the service already running, only the activation is sent: the two fb_ steps and
  // GAME_START belong to the launch that initializes it.
  if (social.IsInitialized()) {
    social.ActivateApp();
    return;
  }
  // Reported before Initialize, since the callback may run inside that call and would otherwise
  // put "fb_initialized" ahead of this step.
  Technical("fb_initializing");
  // The service calls back at once or later; the component may be gone by then.
  social.Initialize([self = engine::Ref<AnalyticsService>(this)] {
                      if (AnalyticsService* service = self.Get()) service->InitCallback();
                    },
                    [](bool /*isGameShown*/) {});
}

void AnalyticsService::InitCallback() {
  auto& social = engine::Application::Current().Service<engine::SocialSink>();
  // Being called back does not prove success, so the sink is asked again; on failure neither
  // "fb_initialized" nor GAME_START is sent.
  if (!social.IsInitialized()) {
    engine::DebugLog("Failed to Initialize the Facebook SDK");
    return;
  }
  Technical("fb_initialized");
  social.ActivateApp();
  social.LogAppEvent(GAME_START);
}

void AnalyticsService::Start() {
  RunState& state = State();
  // Written at each Start, so a scene reload resets these two while the other RunState fields
  // carry over.
  state.lastRewardAdPlacement = "_";
  state.lastRewardAdRestult = "_";
  Technical("appsflyer_loading");
  engine::KeyValueStore& store = engine::Application::Current().Store();
  // Session is a described field, while LevelStart counts under StoredKeys::kSessionCount. Both
  // must name the same key for this zero to matter: the first level start then counts 1, where a
  // missing key would give 0. An existing count is left alone.
  if (!store.HasKey(Session)) store.SetInt(Session, 0);
}

void AnalyticsService::Technical(const std::string& stepName) {
  const bool firstStart = !engine::Application::Current().Store().HasKey(StoredKeys::kFirstTime);
  ReportToMetrics("technical", {{"step_name", stepName}, {"first_start", firstStart}});
}

void AnalyticsService::TechnicalFirst(bool isFirst) { ReportToMetrics("technical", {{"first_start", isFirst}}); }

void AnalyticsService::LevelStart(int levelNum, const std::string& levelName, bool levelRandom,
                                  const std::string& levelType) {
  RunState& state = State();
  state.analyticslevelNo = levelNum;
  state.analyticsIsRandomLevel = levelRandom;
  // Lets banner watches be reported again; a pending rewarded click is not cleared here.
  state.isWatchingFullScreenAd = false;

  engine::KeyValueStore& store = engine::Application::Current().Store();
  const std::string session(StoredKeys::kSessionCount);
  // The counter only grows; at the store's ceiling it stays there rather than wrap.
  const int32_t previous = store.GetInt(session, -1);
  // A missing key reads as -1 and so stores 0; a stored 4 becomes 5. The event below carries the
  // value read back from the store.
  store.SetInt(session, previous == INT32_MAX ? previous : previous + 1);
  const int levelCount = store.GetInt(session, 0);

  const std::string name = Lower(levelName);
  engine::DebugLog([&] { return "levell start" + std::to_string(levelNum) + " level name " + name + "  level random " +
                   Truth(levelRandom); });
  ReportToMetrics(std::string(LEVEL_STARTED), {{"level_number", levelNum},
                                               {"level_name", name},
                                               {"level_count", levelCount},
                                               {"level_random", levelRandom},
                                               {"level_type", levelType}});
}

void AnalyticsService::LevelFinish(int levelNum, const std::string& levelName, bool levelRandom,
                                   const std::string& levelType, bool isWin, float playTime) {
  const std::string name = Lower(levelName);
  // Truncates toward zero; a time beyond the int range (never in play) is clamped.
  const float clamped = std::clamp(playTime, -2.0e9f, 2.0e9f);
  // Converting a float outside the int range is undefined, hence the bounds just inside it: 12.9
  // becomes 12, -0.5 becomes 0 and 3.0e9 becomes 2000000000.
  const int seconds = static_cast<int>(clamped);
  engine::DebugLog([&] { return "levell finish" + std::to_string(levelNum) + " name " + name + " is Random " + Truth(levelRandom) +
                   " result " + Truth(isWin) + " level type " + levelType + " time " + std::to_string(seconds); });
  // Read without advancing, so a finish carries the same level_count as the latest start.
  const int levelCount = engine::Application::Current().Store().GetInt(StoredKeys::kSessionCount, 0);
  ReportToMetrics(std::string(LEVEL_ACHIEVED), {{"level_number", levelNum},
                                                {"level_name", name},
                                                {"level_count", levelCount},
                                                {"level_random", levelRandom},
                                                {"level_type", levelType},
                                                {"result", std::string(isWin ? "win" : "loose")},
                                                {"time", seconds}});
}

void AnalyticsService::VideoAdsAvailable(const std::string& adType, const std::string& placement,
                                         const std::string& result) {
  RunState& state = State();
  // A fresh rewarded availability report drops a click still waiting, so it cannot relabel a later
  // watch.
  if (state.isClickedOnAd && adType == kRewarded) state.isClickedOnAd = false;
  state.isWatchingFullScreenAd = false;
  ReportVideoAd("video_ads_available", adType, Lower(placement), result);
}

void AnalyticsService::VideoAdsStarted(const std::string& adType, const std::string& placement,
                                       const std::string& result) {
  RunState& state = State();
  const std::string where = Lower(placement);
  // A start drops the waiting click too: "clicked" then "watched" reports "clicked", but with a
  // rewarded start between them the watch is reported as "watched".
  if (state.isClickedOnAd && adType == kRewarded) state.isClickedOnAd = false;
  state.isWatchingFullScreenAd = true;
  engine::DebugLog([&] { return "Adservice : video_ads_started " + adType + " " + where + " " + result; });
  ReportVideoAd("video_ads_started", adType, where, result);
}

void AnalyticsService::VideoAdsWatched(const std::string& adType, const std::string& placement,
                                       const std::string& result) {
  RunState& state = State();
  const std::string where = Lower(placement);
  std::string reported = result;
  if (adType == kRewarded) {
    // A click is reported with the watch that follows it, as that watch's result.
    if (result == "clicked") {
      state.isClickedOnAd = true;
      // Nothing is sent yet. Several clicks before one watch collapse into the single flag, and a
      // click with no watch after it is never reported.
      return;
    }
    // Results other than "watched" are reported as given and leave the click waiting.
    if (result == "watched" && state.isClickedOnAd) {
      state.isClickedOnAd = false;
      reported = "clicked";
    }
  }
  // The flag is set by VideoAdsStarted and cleared by VideoAdsAvailable or LevelStart, not by a
  // watch, so banner watches stay dropped even after the advert's own watch is reported.
  if (state.isWatchingFullScreenAd && adType == "banner") return;
  engine::DebugLog([&] { return "Adservice : video_ads_watch " + adType + " " + where + " " + reported; });
  ReportVideoAd("video_ads_watch", adType, where, reported);
}

void AnalyticsService::ReportVideoAd(const std::string& eventName, const std::string& adType,
                                     const std::string& placement, const std::string& result) {
  // Read when the event is reported, so the events of one advert can differ in "connection".
  const bool connected = engine::Application::Current().Settings().internetReachable;
  ReportToMetrics(eventName,
                  {{"ad_type", adType}, {"placement", placement}, {"result", result}, {"connection", connected}});
}

void AnalyticsService::SkinUnlock(const std::string& skin_name, const std::string& skin_type,
                                  const std::string& skin_rarity, const std::string& unlock_type) {
  ReportToMetrics("skin_unlock", {{"skin_name", skin_name},
                                  {"skin_type", skin_type},
                                  {"skin_rarity", skin_rarity},
                                  {"unlock_type", unlock_type}});
  engine::DebugLog([&] { return "Skin Unlock: skin_name " + skin_name + " skin_type " + skin_type + " skin_rarity " + skin_rarity +
                   " unlock_type " + unlock_type; });
}

void AnalyticsService::RateUs(const std::string& reason, int rateResult) {
  ReportToMetrics("rate_us", {{"show_reason", reason}, {"rate_result", rateResult}});
}

void AnalyticsService::Report(const std::string& sceneName) { ReportToSocial(sceneName); }

void AnalyticsService::ReportToSocial(const std::string& eventName) {
  auto& social = engine::Application::Current().Service<engine::SocialSink>();
  // Events arriving before the service runs are not queued for later.
  if (social.IsInitialized()) social.LogAppEvent(eventName);
}

void AnalyticsService::ReportToMetrics(const std::string& eventName, engine::AnalyticsParams param) {
  auto& metrics = engine::Application::Current().Service<engine::MetricsSink>();
  // Report must precede SendNow for this event to be part of that sending; param is moved from
  // here and must not be read afterwards.
  metrics.Report(eventName, std::move(param));
  metrics.SendNow();
}

}  // namespace zurlings
