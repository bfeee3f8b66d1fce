/*
 * Ties the AnalyticsService type to its string name in the caller's registry.
 */
#include "analytics/AnalyticsComponents.h"

#include "analytics/AnalyticsService.h"
#include "platform/content/TypeRegistry.h"

namespace zurlings {

void RegisterAnalyticsComponents(engine::TypeRegistry& types) {
  types.Register<AnalyticsService>("AnalyticsService");
}

}  // namespace zurlings
