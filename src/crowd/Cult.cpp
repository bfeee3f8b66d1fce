#include "crowd/Cult.h"

#include "characters/Player.h"
#include "characters/Zurling.h"
#include "platform/core/GameObject.h"

namespace zurlings {

void Cult::Describe(engine::Fields<Cult>& f) {
  f.Add("m_Player", &Cult::m_Player).Add("m_AllZurlings", &Cult::m_AllZurlings);
}

Player* Cult::Player() const { return m_Player.Get(); }

Zurling* Cult::GetAlieveZurling() const {
  for (const engine::Ref<Zurling>& member : m_AllZurlings) {
    Zurling* z = member.Get();
    if (z && z->Health() > 0 && z->Owner().ActiveInHierarchy()) return z;
  }
  return nullptr;
}

}  // namespace zurlings
