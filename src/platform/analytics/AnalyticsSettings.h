#pragma once

#include <string>
#include <string_view>

namespace engine {

// Secrets and ids of the outside analytics services. Never part of the program:
// read from the environment at start-up (empty when unset). Never write them to
// a log or an analytics line; Summary says only whether each is present.
struct AnalyticsSettings {
  static constexpr std::string_view kAttributionKeyVariable = "ZURLINGS_ATTRIBUTION_KEY";
  static constexpr std::string_view kAppStoreIdVariable = "ZURLINGS_APP_STORE_ID";

  std::string attributionKey;  // the attribution service's developer key (secret)
  std::string appStoreId;      // the game's id in the app store

  // The settings given by the environment variables above.
  static AnalyticsSettings FromEnvironment();
  // For the log: "attribution key set, app store id not set" and the like.
  std::string Summary() const;
};

}  // namespace engine
