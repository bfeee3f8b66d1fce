#include "platform/analytics/AnalyticsSetup.h"

#include "platform/analytics/AnalyticsSettings.h"
#include "platform/analytics/MetricsSink.h"
#include "platform/analytics/SocialSink.h"
#include "platform/core/Application.h"

namespace engine {

void InstallAnalytics(Application& app, const std::filesystem::path& dataDirectory) {
  AnalyticsSettings& settings = app.Service<AnalyticsSettings>();
  settings = AnalyticsSettings::FromEnvironment();
  const std::filesystem::path file = dataDirectory / kAnalyticsFileName;
  app.Service<MetricsSink>().SetOutputFile(file);
  app.Service<SocialSink>().SetOutputFile(file);
  // Whether the keys are set is for developers; the keys themselves are never written.
  app.Log().WriteDebug("Analytics: " + settings.Summary());
}

}  // namespace engine
