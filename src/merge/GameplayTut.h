#pragma once

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
}

namespace zurlings {

// The steering hint on the battle field: shown until the player first steers the
// crowd, then never again.
class GameplayTut final : public engine::Component {
 public:
  static void Describe(engine::Fields<GameplayTut>& f) { f.Add("m_parent", &GameplayTut::m_parent); }

  // Shows the hint unless it is finished, and hides it (storing it as finished) at
  // the first drag of the battle's touch controller, and again at every later one.
  void Start() override;

 private:
  void OnSteered();

  engine::Ref<engine::GameObject> m_parent;
  // The finished flag is known to be stored (nothing takes it out again): later drags
  // skip the store.
  bool m_FlagStored = false;
};

}  // namespace zurlings
