#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

class Application;

// Name of the analytics file inside the data directory.
inline constexpr std::string_view kAnalyticsFileName = "analytics.jsonl";

// Start-up of the analytics transport: reads AnalyticsSettings from the
// environment into the application's service, points MetricsSink and SocialSink at
// dataDirectory/analytics.jsonl and logs which settings are present (never their
// values). Throws std::system_error when the file cannot be opened.
void InstallAnalytics(Application& app, const std::filesystem::path& dataDirectory);

}  // namespace engine
