/*
 * Writes social events to a JSON lines file as they happen, without a buffer. Initialize has to
 * come first: every event goes through Send, which drops it with a debug line until then.
 */
#include "platform/analytics/SocialSink.h"

#include <nlohmann/json.hpp>

#include "platform/analytics/AnalyticsClock.h"
#include "platform/core/Application.h"

namespace engine {

void SocialSink::Initialize(const InitializedCallback& onInitialized, const VisibilityCallback& onVisibility) {
  // Set before Send, which would otherwise refuse the "Initialize" event itself; the callbacks can
  // therefore report events too.
  m_Initialized = true;
  Send("Initialize");
  if (onInitialized) onInitialized();
  if (onVisibility) onVisibility(true);
}

void SocialSink::ActivateApp() { Send("ActivateApp"); }

void SocialSink::LogAppEvent(std::string_view eventName) {
  if (eventName.empty()) {
    DebugLog("Analytics: an app event without a name is not reported");
    return;
  }
  Send(eventName);
}

void SocialSink::Send(std::string_view eventName) {
  if (!m_Initialized) {
    DebugLog([&] { return "Analytics: social event '" + std::string(eventName) + "' before Initialize is not reported"; });
    return;
  }
  m_Out.Write(nlohmann::json{{"sink", "social"}, {"event", eventName}, {"time", GameSecondsNow()}});
}

}  // namespace engine
