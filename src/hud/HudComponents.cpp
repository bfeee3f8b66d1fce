/*
 * Ties each HUD component class to the name it is registered under.
 */
#include "hud/HudComponents.h"

#include "hud/AutoRotateUI.h"
#include "hud/BallCountUISync.h"
#include "hud/BonusSlider.h"
#include "hud/CoinUISunc.h"
#include "hud/ObjectIndicator.h"
#include "hud/ObjectIndicatorHandler.h"
#include "hud/ToastNotifier.h"
#include "hud/UIManager.h"
#include "platform/content/TypeRegistry.h"

namespace zurlings {

// The strings are what content refers to and are independent of the C++ class names; changing one
// would cut off content that uses the old name.
void RegisterHudComponents(engine::TypeRegistry& types) {
  types.Register<UIManager>("UIManager");
  types.Register<BonusSlider>("BonusSlider");
  types.Register<ToastNotifier>("ToastNotifier");
  types.Register<ObjectIndicatorHandler>("ObjectIndicatorHandler");
  types.Register<ObjectIndicator>("ObjectIndicator");
  types.Register<CoinUISunc>("CoinUISunc");
  types.Register<BallCountUISync>("BallCountUISync");
  types.Register<AutoRotateUI>("AutoRotateUI");
}

}  // namespace zurlings
