#include "hud/HudComponents.h"

#include "hud/BallCountUISync.h"
#include "hud/BonusSlider.h"
#include "hud/ObjectIndicatorHandler.h"
#include "hud/ToastNotifier.h"
#include "hud/UIManager.h"
#include "platform/content/TypeRegistry.h"

namespace zurlings {

void RegisterHudComponents(engine::TypeRegistry& types) {
  types.Register<UIManager>("UIManager");
  types.Register<BonusSlider>("BonusSlider");
  types.Register<ToastNotifier>("ToastNotifier");
  types.Register<ObjectIndicatorHandler>("ObjectIndicatorHandler");
  types.Register<BallCountUISync>("BallCountUISync");
}

}  // namespace zurlings
