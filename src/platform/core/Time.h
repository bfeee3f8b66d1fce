#pragma once

#include <cstdint>

namespace engine {

// The game clock. Advanced by the application once per frame; during physics steps
// DeltaTime() is the physics step.
class Time {
 public:
  // Seconds of the current frame (or of the physics step while one runs).
  float DeltaTime() const { return m_InFixedStep ? m_FixedDeltaTime : m_DeltaTime; }
  float FixedDeltaTime() const { return m_FixedDeltaTime; }
  // Game seconds since the application started (across scene loads).
  double TimeSinceStart() const { return m_TimeSinceStart; }
  uint64_t FrameCount() const { return m_FrameCount; }

  // Called by the frame loop only.
  void BeginFrame(float dt) {
    m_DeltaTime = dt;
    m_TimeSinceStart += static_cast<double>(dt);
    ++m_FrameCount;
  }
  void SetFixedDeltaTime(float dt) { m_FixedDeltaTime = dt; }
  void SetInFixedStep(bool inStep) { m_InFixedStep = inStep; }

 private:
  float m_DeltaTime = 0.0f;
  float m_FixedDeltaTime = 0.02f;
  double m_TimeSinceStart = 0.0;
  uint64_t m_FrameCount = 0;
  bool m_InFixedStep = false;
};

}  // namespace engine
