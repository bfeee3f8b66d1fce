/*
 * Turns reported events into JSON records at once, so their time is that of the report, and holds
 * them until SendNow or the destructor writes them.
 */
#include "platform/analytics/MetricsSink.h"

#include "platform/analytics/AnalyticsClock.h"
#include "platform/core/Application.h"

namespace engine {

MetricsSink::~MetricsSink() { SendNow(); }

void MetricsSink::Report(std::string_view eventName, AnalyticsParams params) {
  if (eventName.empty()) {
    DebugLog("Analytics: an event without a name is not reported");
    return;
  }
  m_Pending.push_back(nlohmann::json{
      {"sink", "metrics"}, {"event", eventName}, {"params", ToJson(params)}, {"time", GameSecondsNow()}});
}

void MetricsSink::SendNow() {
  std::vector<nlohmann::json> sending;
  // Empties m_Pending before writing, so a record added during the loop would wait for the next
  // SendNow instead of disturbing the iteration.
  sending.swap(m_Pending);
  for (const nlohmann::json& record : sending) m_Out.Write(record);
}

}  // namespace engine
