/*
 * Reads the analytics keys from environment variables, turning an unset one into an empty string,
 * and describes them by presence alone.
 */
#include "platform/analytics/AnalyticsSettings.h"

#include <cstdlib>

namespace engine {

namespace {
std::string Variable(std::string_view name) {
  // getenv needs a terminated string, which a string_view does not promise, hence the copy.
  const char* value = std::getenv(std::string(name).c_str());
  return value ? std::string(value) : std::string();
}

const char* Presence(const std::string& value) { return value.empty() ? "not set" : "set"; }
}  // namespace

AnalyticsSettings AnalyticsSettings::FromEnvironment() {
  AnalyticsSettings settings;
  settings.attributionKey = Variable(kAttributionKeyVariable);
  settings.appStoreId = Variable(kAppStoreIdVariable);
  return settings;
}

std::string AnalyticsSettings::Summary() const {
  return std::string("attribution key ") + Presence(attributionKey) + ", app store id " + Presence(appStoreId);
}

}  // namespace engine
