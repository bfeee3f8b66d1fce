#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/AnalyticsValue.h"
#include "platform/analytics/JsonLinesFile.h"

namespace engine {

// The metrics service's client, kept local: reported events wait in a buffer
// until SendNow (or the sink's end, when the application closes) writes them as
// JSON lines {"sink": "metrics", "event": name, "params": {...}, "time": seconds}
// to the analytics file, time being the game time of the report. A
// per-application service (Application::Service<MetricsSink>()).
class MetricsSink {
 public:
  MetricsSink() = default;
  // Sends what is still waiting.
  ~MetricsSink();
  MetricsSink(const MetricsSink&) = delete;
  MetricsSink& operator=(const MetricsSink&) = delete;

  // Where sent events go from now on (see JsonLinesFile::Open); none: memory only.
  void SetOutputFile(const std::filesystem::path& path) { m_Out.Open(path); }
  // Buffers one event; an empty name is ignored (and logged).
  void Report(std::string_view eventName, AnalyticsParams params = {});
  // Writes every buffered event, oldest first.
  void SendNow();
  size_t PendingCount() const { return m_Pending.size(); }

  // Keeps every further sent line in memory, for tests.
  void StartCapture() { m_Out.StartCapture(); }
  const std::vector<std::string>& Captured() const { return m_Out.Captured(); }

 private:
  JsonLinesFile m_Out;
  std::vector<nlohmann::json> m_Pending;
};

}  // namespace engine
