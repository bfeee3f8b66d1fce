#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/JsonLinesFile.h"

namespace engine {

// The social service's client, kept local: every call is written at once as a
// JSON line {"sink": "social", "event": name, "time": seconds} to the analytics
// file. A per-application service (Application::Service<SocialSink>()).
class SocialSink {
 public:
  using InitializedCallback = std::function<void()>;
  // Told whether the game is shown (true) or hidden behind the service's overlay.
  using VisibilityCallback = std::function<void(bool isGameShown)>;

  // Where lines go from now on (see JsonLinesFile::Open); none: memory only.
  void SetOutputFile(const std::filesystem::path& path) { m_Out.Open(path); }

  // Starts the service. There is no overlay locally, so both callbacks (either may
  // be empty) are called at once: onInitialized(), then onVisibility(true).
  void Initialize(const InitializedCallback& onInitialized, const VisibilityCallback& onVisibility);
  bool IsInitialized() const { return m_Initialized; }
  // Reports that the app came to the front ("ActivateApp").
  void ActivateApp();
  // Reports a named app event.
  void LogAppEvent(std::string_view eventName);

  // Keeps every further line in memory, for tests.
  void StartCapture() { m_Out.StartCapture(); }
  const std::vector<std::string>& Captured() const { return m_Out.Captured(); }

 private:
  // Writes the event, or only a log line when the service has not been started.
  void Send(std::string_view eventName);

  JsonLinesFile m_Out;
  bool m_Initialized = false;
};

}  // namespace engine
