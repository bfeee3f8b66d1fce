/*
 * Reads the current application's clock, falling back to 0 when there is none.
 */
#include "platform/analytics/AnalyticsClock.h"

#include "platform/core/Application.h"

namespace engine {

double GameSecondsNow() {
  Application* app = Application::TryCurrent();
  return app ? app->Clock().TimeSinceStart() : 0.0;
}

}  // namespace engine
