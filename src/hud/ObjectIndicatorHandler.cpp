#include "hud/ObjectIndicatorHandler.h"

namespace zurlings {

void ObjectIndicatorHandler::UnSubAll() {
  // No subject can be subscribed before the indicators are built: nothing to remove.
}

}  // namespace zurlings
