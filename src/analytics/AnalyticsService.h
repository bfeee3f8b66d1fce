#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/analytics/AnalyticsValue.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"

namespace zurlings {

// The one place where the game reports what happens to the outside analytics
// services: the metrics service (named events with parameters, sent at once) and the
// social service (bare app events). The reports are static, so any part of the game
// calls them without a reference; the component on the scene starts the services
// and the stored level-start counter.
class AnalyticsService final : public engine::Component {
 public:
  // The service's vocabulary of event names, for callers.
  static constexpr std::string_view MENU_SCENE = "menu_scene";
  static constexpr std::string_view GAME_OVER_SCENE = "game_over_scene";
  static constexpr std::string_view GAME_PLAY_SCENE = "game_play_scene";
  static constexpr std::string_view PAUSE_SCENE = "pause_scene";
  static constexpr std::string_view REVIVIAL_SCENE = "revival_scene";
  static constexpr std::string_view PURCHASE_SCENE = "purchase_scene";
  static constexpr std::string_view AD_REMOVE_PURCHASED = "ad_remove_purchased";
  static constexpr std::string_view RATE_OFFERED = "rate_offered";
  static constexpr std::string_view CHARACTER_UNLOCK_OFFERED = "character_unlock_offered";
  static constexpr std::string_view CHARACTER_UNLOCK_OFFER_TAKEN = "character_unlocked";
  static constexpr std::string_view FREE_GIFT_OFFERED = "free_gift_offered";
  static constexpr std::string_view FREE_GIFT_TAKEN = "free_gift_taken";
  static constexpr std::string_view COIN_VIDEO_OFFERED_FROM_GAMEOVER = "coin_video_offered_from_gameover";
  static constexpr std::string_view COIN_VIDEO_TAKEN_FROM_GAMEOVER = "coin_video_taken_from_gameover";
  static constexpr std::string_view RATE_CLICKED = "rate_clicked";
  static constexpr std::string_view CHARACTED_PURCHASED = "character_purchased";
  static constexpr std::string_view SHARE_BUTTON_CLICKED = "share_button_clicked";
  static constexpr std::string_view COIN_VIDEO_OFFERED_FROM_PURCHASE_PAGE = "coin_video_offered_from_purchase_page";
  static constexpr std::string_view COIN_VIDEO_TAKEN_FROM_PURCHASE_PAGE = "coin_video_taken_from_purchase_page";
  static constexpr std::string_view FB_LIKE_OFFERED = "fb_like_offered";
  static constexpr std::string_view FB_LIKE_CLICKED = "fb_like_clicked";
  static constexpr std::string_view BANNER_SHOWN = "banner_shown";
  static constexpr std::string_view LEVEL_ACHIEVED = "level_finish";
  static constexpr std::string_view LEVEL_STARTED = "level_start";
  static constexpr std::string_view GAME_START = "game_start";
  static constexpr std::string_view AD_SHOWN_INTERSTITIAL = "ad_shown_interstitial";
  static constexpr std::string_view OMC_SHOWN = "omc_shown";

  // The per-run state of the reports: one per application, kept across scene
  // reloads, never stored.
  struct RunState {
    bool isClickedOnAd = false;           // a rewarded "clicked" waits for its "watched"
    bool isWatchingFullScreenAd = false;  // a full-screen advert is running
    std::optional<std::string> lastRewardAdPlacement;  // "_" from the first frame on
    std::optional<std::string> lastRewardAdRestult;    // "_" from the first frame on
    int analyticslevelNo = 0;             // level number of the last level start
    bool analyticsIsRandomLevel = false;  // "random" flag of the last level start
  };
  // The live application's state; there must be a live application.
  static RunState& State();

  static void Describe(engine::Fields<AnalyticsService>& f);

  // Starts the social service (or tells it the app came back when it already runs).
  void Awake() override;
  // Marks the advert placeholders and makes sure the level-start counter exists.
  void Start() override;
  // The social service finished starting.
  void InitCallback();

  // A start-up step; "first_start" is true while the store has no "FirstTime" key.
  static void Technical(const std::string& stepName);
  static void TechnicalFirst(bool isFirst);
  // A level was started (Battle pressed); counts the start in the stored "SESSION".
  static void LevelStart(int levelNum, const std::string& levelName, bool levelRandom, const std::string& levelType);
  // A level ended; playTime in seconds, reported truncated toward zero.
  static void LevelFinish(int levelNum, const std::string& levelName, bool levelRandom, const std::string& levelType,
                          bool isWin, float playTime);
  // Advert reports: availability, start and end of an advert of adType at placement.
  static void VideoAdsAvailable(const std::string& adType, const std::string& placement, const std::string& result);
  static void VideoAdsStarted(const std::string& adType, const std::string& placement, const std::string& result);
  static void VideoAdsWatched(const std::string& adType, const std::string& placement, const std::string& result);
  // A trainer skin was unlocked.
  static void SkinUnlock(const std::string& skin_name, const std::string& skin_type, const std::string& skin_rarity,
                         const std::string& unlock_type);
  // The rating prompt was shown for reason and answered with rateResult.
  static void RateUs(const std::string& reason, int rateResult);
  // A scene was shown: forwarded to the social service.
  static void Report(const std::string& sceneName);
  // A bare app event to the social service; dropped while it is not started.
  static void ReportToSocial(const std::string& eventName);
  // An event to the metrics service, sent at once.
  static void ReportToMetrics(const std::string& eventName, engine::AnalyticsParams param);

 private:
  // Reports one advert event with its four parameters.
  static void ReportVideoAd(const std::string& eventName, const std::string& adType, const std::string& placement,
                            const std::string& result);

  std::string Session = "SESSION";  // the stored key of the level-start counter
};

}  // namespace zurlings
