/*
 * Checks that the analytics settings come from two environment variables and that the attribution
 * key stays out of everything the sinks and the log write. Scoped guards set the variables and
 * must exist before the settings are read; they put the old values back when they go out of scope.
 * One test reads the settings directly, the other runs an application with both sinks and searches
 * its output for the key.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "AnalyticsTesting.h"
#include "platform/analytics/AnalyticsSettings.h"
#include "platform/analytics/AnalyticsSetup.h"
#include "platform/analytics/MetricsSink.h"
#include "platform/analytics/SocialSink.h"
#include "support/TestApp.h"

namespace {

using analytics_testing::ScopedEnvironmentVariable;
using engine::AnalyticsSettings;

// Distinctive, so that a plain text search through the file and the log cannot match it by chance.
constexpr const char* kSecretKey = "dev-key-5f3a9c0e";

struct SettingsCase {
  // nullopt removes the variable for the case, whatever the surrounding shell had set.
  std::optional<std::string> key;
  std::optional<std::string> storeId;
  const char* summary;
};

TEST(AnalyticsSettings, ComeFromTheEnvironmentAndAreEmptyWhenUnset) {
  const SettingsCase cases[] = {
      {std::nullopt, std::nullopt, "attribution key not set, app store id not set"},
      {std::string(kSecretKey), std::string("id1234567"), "attribution key set, app store id set"},
      {std::string(""), std::string("id1"), "attribution key not set, app store id set"},
  };
  for (const SettingsCase& c : cases) {
    ScopedEnvironmentVariable key(std::string(AnalyticsSettings::kAttributionKeyVariable), c.key);
    ScopedEnvironmentVariable store(std::string(AnalyticsSettings::kAppStoreIdVariable), c.storeId);
    const AnalyticsSettings settings = AnalyticsSettings::FromEnvironment();
    EXPECT_EQ(settings.attributionKey, c.key.value_or(""));
    EXPECT_EQ(settings.appStoreId, c.storeId.value_or(""));
    EXPECT_EQ(settings.Summary(), c.summary);
  }
}

TEST(AnalyticsSettings, InstallReadsThemButNeverWritesTheKeyAnywhere) {
  ScopedEnvironmentVariable key(std::string(AnalyticsSettings::kAttributionKeyVariable), std::string(kSecretKey));
  ScopedEnvironmentVariable store(std::string(AnalyticsSettings::kAppStoreIdVariable), std::string("id1234567"));
  engine::TempDirectory dir;
  testing_support::TestApp t;
  // Must come after both guards, because the settings service checked next is filled from the
  // variables.
  engine::InstallAnalytics(t.App(), dir.Path());
  EXPECT_EQ(t.App().Service<AnalyticsSettings>().attributionKey, kSecretKey);
  t.App().Service<engine::SocialSink>().Initialize(nullptr, nullptr);
  t.App().Service<engine::MetricsSink>().Report("app_start");
  t.App().Service<engine::MetricsSink>().SendNow();
  const std::string written = engine::ReadFileBytes(dir.Path() / engine::kAnalyticsFileName);
  // One record from Initialize and one from app_start. The count also keeps the search below
  // honest, since an empty file would pass it.
  EXPECT_EQ(analytics_testing::ReadRecords(dir.Path() / engine::kAnalyticsFileName).size(), 2u);
  EXPECT_EQ(written.find(kSecretKey), std::string::npos);
  for (const std::string& line : t.App().Log().Captured()) EXPECT_EQ(line.find(kSecretKey), std::string::npos) << line;
}

}  // namespace
